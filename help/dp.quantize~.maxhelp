{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      584.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.quantize~: cuts a hi-res pair signal to a whole multiple of a quantum, truncating toward zero, in double.",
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
          "text": "  0  (signal) Input",
          "patching_rect": [
            20.0,
            58.0,
            135.5,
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
          "text": "  2  (signal) Quantize to nearest multiple of",
          "patching_rect": [
            20.0,
            102.0,
            304.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "  3  (signal) Hi-Res Quantize",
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
          "text": "  0  (signal) Output",
          "patching_rect": [
            20.0,
            168.0,
            142.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "comment",
          "text": "  1  (signal) Hi-Res Output",
          "patching_rect": [
            20.0,
            190.0,
            187.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "comment",
          "text": "example:",
          "patching_rect": [
            20.0,
            222.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            248.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "message",
          "text": "16777216",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            283.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "message",
          "text": "1",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            170.0,
            283.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "newobj",
          "text": "sig~",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            318.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "newobj",
          "text": "dp.plus~ 1.5",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            353.0,
            98.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "comment",
          "text": "16777217.5 as a pair",
          "patching_rect": [
            200.0,
            353.0,
            142.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "newobj",
          "text": "dp.quantize~ 2",
          "varname": "quantized",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            388.0,
            112.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "comment",
          "text": "a number into inlet 2 sets the quantum",
          "patching_rect": [
            200.0,
            388.0,
            259.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            423.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-20",
          "maxclass": "comment",
          "text": "what the hi-res half buys: 16777217.5 cut to multiples of 1 is the pair (16777216, 1), that is",
          "patching_rect": [
            20.0,
            468.0,
            623.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-21",
          "maxclass": "comment",
          "text": "16777217; float32 holds neither 16777217.5 nor 16777217 and gives 16777216.",
          "patching_rect": [
            20.0,
            490.0,
            499.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-22",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.quantize~.maxhelp --duration 1 --record quantized --csv -",
          "patching_rect": [
            20.0,
            522.0,
            577.5,
            20.0
          ]
        }
      }
    ],
    "lines": [
      {
        "patchline": {
          "source": [
            "obj-11",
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
            "obj-13",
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
            0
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
      },
      {
        "patchline": {
          "source": [
            "obj-15",
            0
          ],
          "destination": [
            "obj-17",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-15",
            1
          ],
          "destination": [
            "obj-17",
            1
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
            "obj-17",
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
            "obj-19",
            0
          ]
        }
      }
    ]
  }
}
