{
	"patcher" : {
		"appversion" : {
			"architecture" : "x64",
			"major" : 8,
			"minor" : 6,
			"modernui" : 1,
			"revision" : 2
		},
		"autosave" : 0,
		"bglocked" : 0,
		"boxes" : [ 
			{
				"box" : {
					"id" : "obj-1",
					"maxclass" : "newobj",
					"numinlets" : 3,
					"numoutlets" : 2,
					"outlettype" : [ "signal", "signal" ],
					"patching_rect" : [ 20.0, 30.0, 100.0, 22.0 ],
					"text" : "dp.phasor~ 220",
					"varname" : "phase"
				}
			},
			{
				"box" : {
					"id" : "obj-12",
					"maxclass" : "newobj",
					"numinlets" : 4,
					"numoutlets" : 2,
					"outlettype" : [ "signal", "signal" ],
					"patching_rect" : [ 20.0, 80.0, 100.0, 22.0 ],
					"text" : "dp.times~ 2",
					"varname" : "doubled"
				}
			},
			{
				"box" : {
					"id" : "obj-13",
					"maxclass" : "newobj",
					"numinlets" : 4,
					"numoutlets" : 2,
					"outlettype" : [ "signal", "signal" ],
					"patching_rect" : [ 20.0, 130.0, 100.0, 22.0 ],
					"text" : "dp.minus~ 1",
					"varname" : "centred"
				}
			},
			{
				"box" : {
					"id" : "obj-3",
					"maxclass" : "newobj",
					"numinlets" : 4,
					"numoutlets" : 2,
					"outlettype" : [ "signal", "signal" ],
					"patching_rect" : [ 20.0, 180.0, 100.0, 22.0 ],
					"text" : "dp.times~ 0.2",
					"varname" : "out"
				}
			},
			{
				"box" : {
					"id" : "obj-5",
					"maxclass" : "newobj",
					"numinlets" : 2,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 240.0, 40.0, 22.0 ],
					"text" : "dac~"
				}
			}
		],
		"classnamespace" : "box",
		"default_fontface" : 0,
		"default_fontname" : "Arial",
		"default_fontsize" : 12.0,
		"dependency_cache" : [  ],
		"fileversion" : 1,
		"gridonopen" : 1,
		"gridsize" : [ 15.0, 15.0 ],
		"gridsnaponopen" : 1,
		"lines" : [ 
			{
				"patchline" : {
					"destination" : [ "obj-12", 0 ],
					"order" : 2,
					"source" : [ "obj-1", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-12", 1 ],
					"order" : 1,
					"source" : [ "obj-1", 1 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 0 ],
					"order" : 1,
					"source" : [ "obj-12", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-13", 1 ],
					"order" : 1,
					"source" : [ "obj-12", 1 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-3", 0 ],
					"order" : 1,
					"source" : [ "obj-13", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-3", 1 ],
					"order" : 1,
					"source" : [ "obj-13", 1 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-5", 0 ],
					"order" : 1,
					"source" : [ "obj-3", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-5", 1 ],
					"order" : 2,
					"source" : [ "obj-3", 0 ]
				}
			}
		],
		"objectsnaponopen" : 1,
		"openinpresentation" : 0,
		"rect" : [ 100.0, 100.0, 640.0, 480.0 ],
		"statusbarvisible" : 2,
		"toolbarvisible" : 1
	}
}
