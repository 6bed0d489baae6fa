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
          "text": "a 110 Hz wavetable oscillator: dp.phasor~ reads the buffer~ wavetable as one cycle",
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
          "text": "render with --load wavetable=examples/wavetable.wav (2048 frames, a band-limited saw)",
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
          "maxclass": "newobj",
          "text": "buffer~ wavetable",
          "numinlets": 1,
          "numoutlets": 0,
          "patching_rect": [
            300.0,
            70.0,
            120.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "newobj",
          "text": "dp.phasor~ 110",
          "varname": "phase",
          "numinlets": 3,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            70.0,
            110.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "newobj",
          "text": "dp.wave~ wavetable",
          "varname": "osc",
          "numinlets": 4,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            120.0,
            130.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "newobj",
          "text": "dac~ 1 2",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            170.0,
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
            1
          ],
          "destination": [
            "obj-5",
            1
          ]
        }
      },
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
            "obj-5",
            0
          ],
          "destination": [
            "obj-6",
            1
          ]
        }
      }
    ]
  }
}
