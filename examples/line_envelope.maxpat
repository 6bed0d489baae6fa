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
          "text": "up to 1 in 10 ms, down to 0.25 in 200 ms, to 0 in 500 ms, then a bang",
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
          "text": "1 10 0.25 200 0 500",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            75.0,
            130.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "newobj",
          "text": "dp.line~",
          "varname": "envelope",
          "numinlets": 2,
          "numoutlets": 3,
          "patching_rect": [
            20.0,
            110.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "newobj",
          "text": "dac~ 1",
          "numinlets": 1,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            160.0,
            50.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "newobj",
          "text": "print done",
          "numinlets": 1,
          "numoutlets": 0,
          "patching_rect": [
            160.0,
            160.0,
            70.0,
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
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-4",
            2
          ],
          "destination": [
            "obj-6",
            0
          ]
        }
      }
    ]
  }
}
