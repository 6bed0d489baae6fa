{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      702.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.wave~: reads a stretch of a buffer~ as a wavetable at a position from 0 to 1 given as a hi-res pair.",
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
          "text": "  0  (signal) Table Position (from 0 to 1)",
          "patching_rect": [
            20.0,
            58.0,
            285.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "comment",
          "text": "  1  (signal) Table Position Hi-Res Input",
          "patching_rect": [
            20.0,
            80.0,
            278.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "comment",
          "text": "  2  (signal/float) Starting Table Location in ms",
          "patching_rect": [
            20.0,
            102.0,
            330.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "  3  (signal/float) Ending Table Location in ms",
          "patching_rect": [
            20.0,
            124.0,
            317.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "outlets:",
          "patching_rect": [
            20.0,
            146.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "comment",
          "text": "  0  (signal) Channel 1 Output",
          "patching_rect": [
            20.0,
            168.0,
            207.0,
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
          "text": "buffer~ tbl 10",
          "numinlets": 1,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            226.0,
            112.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "comment",
          "text": "a buffer of 10 ms, filled with a ramp: one cycle of a sawtooth",
          "patching_rect": [
            200.0,
            226.0,
            415.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            261.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "newobj",
          "text": "dp.count~ 0 441",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            296.0,
            119.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "comment",
          "text": "fills the buffer with a ramp: frame n holds n / 441",
          "patching_rect": [
            260.0,
            296.0,
            343.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "newobj",
          "text": "dp.div~ 441",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            331.0,
            91.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "newobj",
          "text": "dp.poke~ tbl",
          "numinlets": 4,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            366.0,
            98.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            401.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "message",
          "text": "110",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            436.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "message",
          "text": "set tbl 0 5",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            170.0,
            436.0,
            91.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-20",
          "maxclass": "comment",
          "text": "set NAME START END: the stretch in ms (an end of 0 is the buffer's end)",
          "patching_rect": [
            320.0,
            436.0,
            473.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-21",
          "maxclass": "newobj",
          "text": "dp.phasor~",
          "numinlets": 3,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            471.0,
            84.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-22",
          "maxclass": "newobj",
          "text": "dp.wave~ tbl",
          "varname": "wave",
          "numinlets": 4,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            506.0,
            98.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-23",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            541.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-24",
          "maxclass": "comment",
          "text": "what the hi-res half buys: near the end of the table a float32 position moves in steps of 6e-08,",
          "patching_rect": [
            20.0,
            586.0,
            636.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-25",
          "maxclass": "comment",
          "text": "1.6 frames of a 10-minute table; the pair resolves a position to well under a frame.",
          "patching_rect": [
            20.0,
            608.0,
            558.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-26",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.wave~.maxhelp --duration 8 --record wave --csv -",
          "patching_rect": [
            20.0,
            640.0,
            519.0,
            20.0
          ]
        }
      }
    ],
    "lines": [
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
            "obj-13",
            0
          ],
          "destination": [
            "obj-15",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-13",
            1
          ],
          "destination": [
            "obj-15",
            1
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-15",
            0
          ],
          "destination": [
            "obj-16",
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
            "obj-16",
            1
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-13",
            1
          ],
          "destination": [
            "obj-16",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-17",
            0
          ],
          "destination": [
            "obj-18",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-17",
            0
          ],
          "destination": [
            "obj-19",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-18",
            0
          ],
          "destination": [
            "obj-21",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-21",
            0
          ],
          "destination": [
            "obj-22",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-21",
            1
          ],
          "destination": [
            "obj-22",
            1
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-19",
            0
          ],
          "destination": [
            "obj-22",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-22",
            0
          ],
          "destination": [
            "obj-23",
            0
          ]
        }
      }
    ]
  }
}
