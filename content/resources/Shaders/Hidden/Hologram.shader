{
  "subShaders": [
    {"tags": {"HoloType": "All"}},
    {"tags": {"HoloType": "Character"}},
    {"tags": {"HoloType": "Terminal"}},
    {"tags": {"HoloType": "TerminalLinesIn"}},
    {"tags": {"HoloType": "TerminalLinesOut"}},
    {"tags": {"HoloType": "VisionZone"}}
  ]
}
