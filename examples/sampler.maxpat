{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      560.0,
      380.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "a sample player: dp.line~ sweeps the time in ms, dp.play~ reads the buffer~ sample",
          "patching_rect": [
            20.0,
            10.0,
            520.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-2",
          "maxclass": "comment",
          "text": "forward over 490 ms at half speed, then back at full speed; the 22050 Hz file keeps its rate",
          "patching_rect": [
            20.0,
            30.0,
            520.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-3",
          "maxclass": "comment",
          "text": "render with --load sample=examples/sample.wav --duration 1.5s",
          "patching_rect": [
            20.0,
            50.0,
            520.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "newobj",
          "text": "buffer~ sample",
          "numinlets": 1,
          "numoutlets": 0,
          "patching_rect": [
            300.0,
            90.0,
            110.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            90.0,
            60.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "message",
          "text": "490 1000 0 490",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            125.0,
            110.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "newobj",
          "text": "dp.line~",
          "varname": "time",
          "numinlets": 2,
          "numoutlets": 3,
          "patching_rect": [
            20.0,
            160.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "newobj",
          "text": "dp.play~ sample",
          "varname": "player",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            200.0,
            110.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "newobj",
          "text": "dac~ 1 2",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            245.0,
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
            "obj-5",
            0
          ],
          "destination": [
            "obj-6",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            0
          ],
          "destination": [
            "obj-7",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-7",
            0
          ],
          "destination": [
            "obj-8",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-7",
            1
          ],
          "destination": [
            "obj-8",
            1
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-8",
            0
          ],
          "destination": [
            "obj-9",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-8",
            0
          ],
          "destination": [
            "obj-9",
            1
          ]
        }
      }
    ]
  }
}
