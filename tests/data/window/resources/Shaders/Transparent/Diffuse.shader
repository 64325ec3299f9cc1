{"renderQueue": 3000}
