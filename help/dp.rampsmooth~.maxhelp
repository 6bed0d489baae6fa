{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      505.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.rampsmooth~: smooths a hi-res pair signal: each change of the input becomes a straight ramp of a number of samples.",
          "patching_rect": [
            20.0,
            10.0,
            660.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-2",
          "maxclass": "comment",
          "text": "inlets:",
          "patching_rect": [
            20.0,
            36.0,
            57.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-3",
          "maxclass": "comment",
          "text": "  0  (signal/float) Input",
          "patching_rect": [
            20.0,
            58.0,
            174.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  (signal) Hi-Res Input",
          "patching_rect": [
            20.0,
            80.0,
            181.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "comment",
          "text": "outlets:",
          "patching_rect": [
            20.0,
            102.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "  0  (signal) Smoothed Result",
          "patching_rect": [
            20.0,
            124.0,
            200.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "  1  (signal) Smoothed Hi-Res Output",
          "patching_rect": [
            20.0,
            146.0,
            246.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "comment",
          "text": "example:",
          "patching_rect": [
            20.0,
            178.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            204.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "message",
          "text": "1",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            239.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "message",
          "text": "ramp 4410",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            170.0,
            239.0,
            77.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "newobj",
          "text": "sig~",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            274.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "newobj",
          "text": "dp.rampsmooth~ 441",
          "varname": "smooth",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            309.0,
            140.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "comment",
          "text": "ramp 4410 sets the ramp length in samples",
          "patching_rect": [
            320.0,
            309.0,
            278.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            344.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "comment",
          "text": "what the hi-res half buys: a step of 1 smoothed over 4410 samples stays within 4.4e-14 of the exact",
          "patching_rect": [
            20.0,
            389.0,
            655.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "straight line; a float32 ramp adding 1/4410 each sample is up to 4.1e-05 off (docs/precision.md).",
          "patching_rect": [
            20.0,
            411.0,
            642.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.rampsmooth~.maxhelp --duration 8 --record smooth --csv -",
          "patching_rect": [
            20.0,
            443.0,
            571.0,
            20.0
          ]
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": [
            "obj-9",
            0
          ],
          "destination": [
            "obj-10",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-9",
            0
          ],
          "destination": [
            "obj-11",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-10",
            0
          ],
          "destination": [
            "obj-12",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-12",
            0
          ],
          "destination": [
            "obj-13",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-11",
            0
          ],
          "destination": [
            "obj-13",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-13",
            0
          ],
          "destination": [
            "obj-15",
            0
          ]
        }
      }
    ]
  }
}
