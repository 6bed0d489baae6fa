{
  "patcher": {
    "fileversion": 1,
    "rect": [
      100.0,
      100.0,
      700.0,
      909.0
    ],
    "boxes": [
      {
        "box": {
          "id": "obj-1",
          "maxclass": "comment",
          "text": "dp.filtercoeff~: designs biquad coefficients from a filter type, frequency, gain and Q, in double, as five hi-res pairs.",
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
          "text": "  2  (signal/float) Gain",
          "patching_rect": [
            20.0,
            102.0,
            168.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-6",
          "maxclass": "comment",
          "text": "  3  (signal) Hi-Res Gain",
          "patching_rect": [
            20.0,
            124.0,
            174.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-7",
          "maxclass": "comment",
          "text": "  4  (signal/float) Q",
          "patching_rect": [
            20.0,
            146.0,
            148.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-8",
          "maxclass": "comment",
          "text": "  5  (signal) Hi-Res Q",
          "patching_rect": [
            20.0,
            168.0,
            155.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-9",
          "maxclass": "comment",
          "text": "outlets:",
          "patching_rect": [
            20.0,
            190.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-10",
          "maxclass": "comment",
          "text": "  0  (signal) Gain (FF Coefficient 0)",
          "patching_rect": [
            20.0,
            212.0,
            252.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-11",
          "maxclass": "comment",
          "text": "  1  (signal) Hi-Res Gain (FF Coefficient 0)",
          "patching_rect": [
            20.0,
            234.0,
            298.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-12",
          "maxclass": "comment",
          "text": "  2  (signal) FF Coefficient 1",
          "patching_rect": [
            20.0,
            256.0,
            207.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-13",
          "maxclass": "comment",
          "text": "  3  (signal) Hi-Res FF Coefficient 1",
          "patching_rect": [
            20.0,
            278.0,
            252.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-14",
          "maxclass": "comment",
          "text": "  4  (signal) FF Coefficient 2",
          "patching_rect": [
            20.0,
            300.0,
            207.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-15",
          "maxclass": "comment",
          "text": "  5  (signal) Hi-Res FF Coefficient 2",
          "patching_rect": [
            20.0,
            322.0,
            252.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-16",
          "maxclass": "comment",
          "text": "  6  (signal) FB Coefficient 1",
          "patching_rect": [
            20.0,
            344.0,
            207.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-17",
          "maxclass": "comment",
          "text": "  7  (signal) Hi-Res FB Coefficient 1",
          "patching_rect": [
            20.0,
            366.0,
            252.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-18",
          "maxclass": "comment",
          "text": "  8  (signal) FB Coefficient 2",
          "patching_rect": [
            20.0,
            388.0,
            207.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-19",
          "maxclass": "comment",
          "text": "  9  (signal) Hi-Res FB Coefficient 2",
          "patching_rect": [
            20.0,
            410.0,
            252.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-20",
          "maxclass": "comment",
          "text": "example:",
          "patching_rect": [
            20.0,
            442.0,
            64.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-21",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            468.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-22",
          "maxclass": "message",
          "text": "1000",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            503.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-23",
          "maxclass": "message",
          "text": "1",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            170.0,
            503.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-24",
          "maxclass": "message",
          "text": "0.707",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            320.0,
            503.0,
            49.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-25",
          "maxclass": "comment",
          "text": "frequency in Hz, gain, Q",
          "patching_rect": [
            470.0,
            503.0,
            168.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-26",
          "maxclass": "message",
          "text": "lowpass",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            538.0,
            63.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-27",
          "maxclass": "message",
          "text": "highpass",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            110.0,
            538.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-28",
          "maxclass": "message",
          "text": "bandpass",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            200.0,
            538.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-29",
          "maxclass": "newobj",
          "text": "dp.filtercoeff~ lowpass",
          "varname": "coeffs",
          "numinlets": 6,
          "numoutlets": 10,
          "patching_rect": [
            20.0,
            573.0,
            175.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-30",
          "maxclass": "newobj",
          "text": "loadbang",
          "numinlets": 1,
          "numoutlets": 1,
          "patching_rect": [
            300.0,
            573.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-31",
          "maxclass": "message",
          "text": "110",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            300.0,
            608.0,
            40.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-32",
          "maxclass": "newobj",
          "text": "dp.phasor~",
          "numinlets": 3,
          "numoutlets": 2,
          "patching_rect": [
            300.0,
            643.0,
            84.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-33",
          "maxclass": "newobj",
          "text": "dp.minus~ 0.5",
          "numinlets": 4,
          "numoutlets": 2,
          "patching_rect": [
            300.0,
            678.0,
            105.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-34",
          "maxclass": "newobj",
          "text": "dp.biquad~",
          "numinlets": 12,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            713.0,
            84.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-35",
          "maxclass": "message",
          "text": "clear",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            200.0,
            678.0,
            49.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-36",
          "maxclass": "comment",
          "text": "the five coefficient pairs: outlet k into inlet k + 2",
          "patching_rect": [
            120.0,
            713.0,
            356.5,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-37",
          "maxclass": "newobj",
          "text": "dac~",
          "numinlets": 2,
          "numoutlets": 0,
          "patching_rect": [
            20.0,
            748.0,
            42.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-38",
          "maxclass": "comment",
          "text": "what the hi-res half buys: through a 5 Hz lowpass at 44.1 kHz the gain at DC is 1 to 8 digits with the",
          "patching_rect": [
            20.0,
            793.0,
            660.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-39",
          "maxclass": "comment",
          "text": "coefficient pairs, 1.064 (+0.54 dB) with their float32 halves alone; at 1 Hz 133 (+42 dB) (docs/precision.md).",
          "patching_rect": [
            20.0,
            815.0,
            660.0,
            20.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-40",
          "maxclass": "comment",
          "text": "try it: dphost render help/dp.filtercoeff~.maxhelp --duration 1 --record coeffs --csv -",
          "patching_rect": [
            20.0,
            847.0,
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
            0
          ],
          "destination": [
            "obj-23",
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
            "obj-24",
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
            "obj-29",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-23",
            0
          ],
          "destination": [
            "obj-29",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-24",
            0
          ],
          "destination": [
            "obj-29",
            4
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-26",
            0
          ],
          "destination": [
            "obj-29",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-27",
            0
          ],
          "destination": [
            "obj-29",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-28",
            0
          ],
          "destination": [
            "obj-29",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-30",
            0
          ],
          "destination": [
            "obj-31",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-31",
            0
          ],
          "destination": [
            "obj-32",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-32",
            0
          ],
          "destination": [
            "obj-33",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-32",
            1
          ],
          "destination": [
            "obj-33",
            1
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-35",
            0
          ],
          "destination": [
            "obj-34",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-33",
            0
          ],
          "destination": [
            "obj-34",
            0
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-33",
            1
          ],
          "destination": [
            "obj-34",
            1
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            0
          ],
          "destination": [
            "obj-34",
            2
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            1
          ],
          "destination": [
            "obj-34",
            3
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            2
          ],
          "destination": [
            "obj-34",
            4
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            3
          ],
          "destination": [
            "obj-34",
            5
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            4
          ],
          "destination": [
            "obj-34",
            6
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            5
          ],
          "destination": [
            "obj-34",
            7
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            6
          ],
          "destination": [
            "obj-34",
            8
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            7
          ],
          "destination": [
            "obj-34",
            9
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            8
          ],
          "destination": [
            "obj-34",
            10
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-29",
            9
          ],
          "destination": [
            "obj-34",
            11
          ]
        }
      },
      {
        "patchline": {
          "source": [
            "obj-34",
            0
          ],
          "destination": [
            "obj-37",
            0
          ]
        }
      }
    ]
  }
}
