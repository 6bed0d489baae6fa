{
  "patcher": {
    "boxes": [
      {"box": {"id": "obj-1", "maxclass": "comment", "text": "Every host class dphost provides"}},
      {"box": {"id": "obj-2", "maxclass": "panel"}},
      {"box": {"id": "obj-3", "maxclass": "newobj", "text": "loadbang"}},
      {"box": {"id": "obj-4", "maxclass": "message", "varname": "greeting",
               "text": "hello 1 2.5, 3, list 4 5, bang"}},
      {"box": {"id": "obj-5", "maxclass": "newobj", "text": "print"}},
      {"box": {"id": "obj-6", "maxclass": "message", "text": "0.5"}},
      {"box": {"id": "obj-7", "maxclass": "newobj", "varname": "fromload", "text": "sig~ 7"}},
      {"box": {"id": "obj-8", "maxclass": "message", "varname": "swap", "text": "$2 $1 $3"}},
      {"box": {"id": "obj-9", "maxclass": "newobj", "text": "print swapped"}},
      {"box": {"id": "obj-10", "maxclass": "newobj", "varname": "source", "text": "sig~ 0.25"}},
      {"box": {"id": "obj-11", "maxclass": "newobj", "varname": "through", "text": "sig~ 9"}},
      {"box": {"id": "obj-12", "maxclass": "newobj", "varname": "half", "text": "sig~ 0.5"}},
      {"box": {"id": "obj-13", "maxclass": "newobj", "text": "dac~ 2 3"}},
      {"box": {"id": "obj-14", "maxclass": "newobj", "text": "dac~ 3"}}
    ],
    "lines": [
      {"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}},
      {"patchline": {"source": ["obj-3", 0], "destination": ["obj-6", 0]}},
      {"patchline": {"source": ["obj-4", 0], "destination": ["obj-5", 0]}},
      {"patchline": {"source": ["obj-6", 0], "destination": ["obj-7", 0]}},
      {"patchline": {"source": ["obj-8", 0], "destination": ["obj-9", 0]}},
      {"patchline": {"source": ["obj-10", 0], "destination": ["obj-11", 0]}},
      {"patchline": {"source": ["obj-12", 0], "destination": ["obj-13", 0]}},
      {"patchline": {"source": ["obj-12", 0], "destination": ["obj-13", 1]}},
      {"patchline": {"source": ["obj-10", 0], "destination": ["obj-14", 0]}}
    ]
  }
}
