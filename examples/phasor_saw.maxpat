{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      520.0,
      360.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "a 220 Hz phase ramp from 0 to 1, started a quarter cycle in",
          "patching_rect": [
            20.0,
            10.0,
            480.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-2",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            40.0,
            60.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-3",
          "maxclass": "message",
          "text": "0.25",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            75.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "newobj",
          "text": "dp.phasor~ 220",
          "varname": "saw",
          "numinlets": 3,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            110.0,
            110.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "newobj",
          "text": "dac~ 1 2",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            160.0,
            60.0,
            22.0
          ]
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": [
            "obj-2",
            0
          ],
          "destination": [
            "obj-3",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-3",
            0
          ],
          "destination": [
            "obj-4",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-4",
            0
          ],
          "destination": [
            "obj-5",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-4",
            0
          ],
          "destination": [
            "obj-5",
            1
          ]
        }
      }
    ]
  }
}
