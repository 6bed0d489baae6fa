{
  "patcher": {
    "fileversion": 1,
    "rect": [100.0, 100.0, 520.0, 360.0],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "7.3 cut to multiples of 2 is 6, whose root goes left; 6.5 folded by 2 is 1.5, right",
          "patching_rect": [20.0, 10.0, 480.0, 20.0]
        }
      },
      {
        "box": {
          "id": "obj-2",
          "maxclass": "newobj",
          "text": "sig~ 7.3",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [20.0, 50.0, 60.0, 22.0]
        }
      },
      {
        "box": {
          "id": "obj-3",
          "maxclass": "newobj",
          "varname": "quantized",
          "text": "dp.quantize~ 2",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [20.0, 100.0, 110.0, 22.0]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "newobj",
          "varname": "root",
          "text": "dp.sqrt~",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [20.0, 150.0, 70.0, 22.0]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "newobj",
          "text": "sig~ 6.5",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [260.0, 50.0, 60.0, 22.0]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "newobj",
          "varname": "folded",
          "text": "dp.wrap~ 2 1",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [260.0, 100.0, 100.0, 22.0]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "newobj",
          "text": "dac~ 1 2",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [20.0, 220.0, 60.0, 22.0]
        }
      }
    ],
    "lines": [
      { "patchline": { "source": ["obj-2", 0], "destination": ["obj-3", 0] } },
      { "patchline": { "source": ["obj-3", 0], "destination": ["obj-4", 0] } },
      { "patchline": { "source": ["obj-3", 1], "destination": ["obj-4", 1] } },
      { "patchline": { "source": ["obj-4", 0], "destination": ["obj-7", 0] } },
      { "patchline": { "source": ["obj-5", 0], "destination": ["obj-6", 0] } },
      { "patchline": { "source": ["obj-6", 0], "destination": ["obj-7", 1] } }
    ]
  }
}
