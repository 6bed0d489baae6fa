{
  "patcher": {
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "newobj", "varname": "level", "text": "sig~"}},
      {"box": {"id": "obj-2", "maxclass": "newobj", "varname": "log", "text": "print log"}}
    ],
    "lines": []
  }
}
