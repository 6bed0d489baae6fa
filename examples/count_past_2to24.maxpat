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
          "text": "a count from 16777200: past 2^24 the plain outlet repeats, the pair does not",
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
          "text": "16777200",
          "numinlets": 2,
          "numoutlets": 1,
          "patching_rect": [
            20.0,
            75.0,
            70.0,
            22.0
          ]
        }
      },
      {
        "box": {
          "id": "obj-4",
          "maxclass": "newobj",
          "text": "dp.count~",
          "varname": "frames",
          "numinlets": 2,
          "numoutlets": 2,
          "patching_rect": [
            20.0,
            110.0,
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
      }
    ]
  }
}
