{
  "renderQueue": 3000,
  "subShaders": [{"tags": {"HoloType": "All"}}]
}
