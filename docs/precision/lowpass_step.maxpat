{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      720.0,
      520.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "a step of 1 through a 5 Hz lowpass (Q 0.707): coefficient pairs, and their plain halves alone",
          "patching_rect": [
            20.0,
            10.0,
            620.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-2",
          "maxclass": "newobj",
          "text": "loadbang",
          "patching_rect": [
            20.0,
            40.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-3",
          "maxclass": "message",
          "text": "5",
          "patching_rect": [
            20.0,
            70.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "message",
          "text": "1",
          "patching_rect": [
            80.0,
            70.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-5",
          "maxclass": "message",
          "text": "0.707",
          "patching_rect": [
            140.0,
            70.0,
            49.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "newobj",
          "text": "dp.filtercoeff~ lowpass",
          "patching_rect": [
            20.0,
            110.0,
            175.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "newobj",
          "text": "sig~ 1",
          "patching_rect": [
            300.0,
            110.0,
            56.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "newobj",
          "text": "dp.biquad~",
          "varname": "pairs",
          "patching_rect": [
            20.0,
            160.0,
            84.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "newobj",
          "text": "dp.biquad~",
          "varname": "plain_halves",
          "patching_rect": [
            300.0,
            160.0,
            84.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "newobj",
          "text": "dp.minus~",
          "varname": "difference",
          "patching_rect": [
            300.0,
            210.0,
            77.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "comment",
          "text": "difference: the output with the plain halves alone minus the output with the pairs",
          "patching_rect": [
            20.0,
            250.0,
            620.0,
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
            "obj-2",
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
            "obj-2",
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
            "obj-3",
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
            "obj-4",
            0
          ],
          "destination": [
            "obj-6",
            2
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
            4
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
            "obj-6",
            0
          ],
          "destination": [
            "obj-8",
            2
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
            "obj-9",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            1
          ],
          "destination": [
            "obj-8",
            3
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            2
          ],
          "destination": [
            "obj-8",
            4
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            2
          ],
          "destination": [
            "obj-9",
            4
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            3
          ],
          "destination": [
            "obj-8",
            5
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            4
          ],
          "destination": [
            "obj-8",
            6
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            4
          ],
          "destination": [
            "obj-9",
            6
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            5
          ],
          "destination": [
            "obj-8",
            7
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            6
          ],
          "destination": [
            "obj-8",
            8
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            6
          ],
          "destination": [
            "obj-9",
            8
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            7
          ],
          "destination": [
            "obj-8",
            9
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            8
          ],
          "destination": [
            "obj-8",
            10
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            8
          ],
          "destination": [
            "obj-9",
            10
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-6",
            9
          ],
          "destination": [
            "obj-8",
            11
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
            "obj-10",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-9",
            1
          ],
          "destination": [
            "obj-10",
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
            "obj-10",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-8",
            1
          ],
          "destination": [
            "obj-10",
            3
          ]
        }
      }
    ]
  }
}
