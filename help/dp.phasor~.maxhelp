{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      492.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.phasor~: a ramp from 0 to 1 at a frequency in hertz, its phase kept in double and sent as a hi-res pair.",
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
          "text": "  0  (signal/float) Frequency",
          "patching_rect": [
            20.0,
            58.0,
            200.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  (signal) Hi-Res Frequency",
          "patching_rect": [
            20.0,
            80.0,
            207.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "comment",
          "text": "  2  (float) Phase",
          "patching_rect": [
            20.0,
            102.0,
            129.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "outlets:",
          "patching_rect": [
            20.0,
            124.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "  0  (signal) Output (from 0 to 1)",
          "patching_rect": [
            20.0,
            146.0,
            233.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "comment",
          "text": "  1  (signal) Hi-Res Output",
          "patching_rect": [
            20.0,
            168.0,
            187.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "comment",
          "text": "example:",
          "patching_rect": [
            20.0,
            200.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            226.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "message",
          "text": "440",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            261.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "message",
          "text": "0.25",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            170.0,
            261.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "comment",
          "text": "frequency in Hz; phase in cycles (inlet 2)",
          "patching_rect": [
            320.0,
            261.0,
            285.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "newobj",
          "text": "dp.phasor~",
          "varname": "phase",
          "numinlets": 3,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            296.0,
            84.0,
            22.0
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
            331.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "comment",
          "text": "what the hi-res half buys: at 440 Hz and 44.1 kHz the pair stays within 2.4e-10 cycles of the exact",
          "patching_rect": [
            20.0,
            376.0,
            655.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "phase for an hour; a float32 phase accumulator drifts by up to half a cycle (docs/precision.md).",
          "patching_rect": [
            20.0,
            398.0,
            636.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.phasor~.maxhelp --duration 4 --record phase --csv -",
          "patching_rect": [
            20.0,
            430.0,
            538.5,
            20.0
          ]
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": [
            "obj-10",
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
            "obj-11",
            0
          ],
          "destination": [
            "obj-14",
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
            "obj-14",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-14",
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
