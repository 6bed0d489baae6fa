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
					"id" : "obj-4",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 0.0, 300.0, 20.0 ],
					"text" : "a sawtooth through subpatchers"
				}
			},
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
					"id" : "obj-2",
					"maxclass" : "newobj",
					"numinlets" : 2,
					"numoutlets" : 2,
					"outlettype" : [ "signal", "signal" ],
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
									"comment" : "",
									"id" : "obj-10",
									"index" : 2,
									"maxclass" : "inlet",
									"numinlets" : 0,
									"numoutlets" : 1,
									"outlettype" : [ "signal" ],
									"patching_rect" : [ 200.0, 20.0, 30.0, 30.0 ]
								}
							},
							{
								"box" : {
									"comment" : "",
									"id" : "obj-11",
									"index" : 1,
									"maxclass" : "inlet",
									"numinlets" : 0,
									"numoutlets" : 1,
									"outlettype" : [ "signal" ],
									"patching_rect" : [ 20.0, 20.0, 30.0, 30.0 ]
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
									"id" : "obj-14",
									"maxclass" : "newobj",
									"numinlets" : 2,
									"numoutlets" : 2,
									"outlettype" : [ "signal", "signal" ],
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
													"comment" : "",
													"id" : "obj-4",
													"index" : 2,
													"maxclass" : "outlet",
													"numinlets" : 1,
													"numoutlets" : 0,
													"patching_rect" : [ 120.0, 200.0, 30.0, 30.0 ]
												}
											},
											{
												"box" : {
													"comment" : "",
													"id" : "obj-1",
													"index" : 1,
													"maxclass" : "inlet",
													"numinlets" : 0,
													"numoutlets" : 1,
													"outlettype" : [ "signal" ],
													"patching_rect" : [ 20.0, 20.0, 30.0, 30.0 ]
												}
											},
											{
												"box" : {
													"id" : "obj-3",
													"maxclass" : "newobj",
													"numinlets" : 4,
													"numoutlets" : 2,
													"outlettype" : [ "signal", "signal" ],
													"patching_rect" : [ 20.0, 100.0, 100.0, 22.0 ],
													"text" : "dp.times~ 0.2",
													"varname" : "out"
												}
											},
											{
												"box" : {
													"comment" : "",
													"id" : "obj-5",
													"index" : 1,
													"maxclass" : "outlet",
													"numinlets" : 1,
													"numoutlets" : 0,
													"patching_rect" : [ 20.0, 200.0, 30.0, 30.0 ]
												}
											},
											{
												"box" : {
													"comment" : "",
													"id" : "obj-2",
													"index" : 2,
													"maxclass" : "inlet",
													"numinlets" : 0,
													"numoutlets" : 1,
													"outlettype" : [ "signal" ],
													"patching_rect" : [ 120.0, 20.0, 30.0, 30.0 ]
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
													"destination" : [ "obj-3", 0 ],
													"order" : 0,
													"source" : [ "obj-1", 0 ]
												}
											},
											{
												"patchline" : {
													"destination" : [ "obj-3", 1 ],
													"midpoints" : [ 129.5, 60.0, 49.5, 60.0 ],
													"order" : 0,
													"source" : [ "obj-2", 0 ]
												}
											},
											{
												"patchline" : {
													"destination" : [ "obj-5", 0 ],
													"order" : 0,
													"source" : [ "obj-3", 0 ]
												}
											},
											{
												"patchline" : {
													"destination" : [ "obj-4", 0 ],
													"order" : 0,
													"source" : [ "obj-3", 1 ]
												}
											}
										],
										"objectsnaponopen" : 1,
										"openinpresentation" : 0,
										"rect" : [ 100.0, 100.0, 640.0, 480.0 ],
										"statusbarvisible" : 2,
										"toolbarvisible" : 1
									},
									"patching_rect" : [ 20.0, 180.0, 100.0, 22.0 ],
									"saved_object_attributes" : {
										"description" : "",
										"digest" : "",
										"globalpatchername" : "",
										"tags" : ""
									},
									"text" : "p gain",
									"varname" : "gain"
								}
							},
							{
								"box" : {
									"hidden" : 1,
									"id" : "obj-17",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 80.0, 150.0, 20.0 ],
									"text" : "x 2 - 1, then the gain"
								}
							},
							{
								"box" : {
									"comment" : "",
									"id" : "obj-16",
									"index" : 2,
									"maxclass" : "outlet",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 240.0, 30.0, 30.0 ]
								}
							},
							{
								"box" : {
									"comment" : "",
									"id" : "obj-15",
									"index" : 1,
									"maxclass" : "outlet",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 240.0, 30.0, 30.0 ]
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
									"order" : 0,
									"source" : [ "obj-11", 0 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-12", 1 ],
									"order" : 0,
									"source" : [ "obj-10", 0 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-13", 0 ],
									"order" : 0,
									"source" : [ "obj-12", 0 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-13", 1 ],
									"order" : 0,
									"source" : [ "obj-12", 1 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-14", 0 ],
									"order" : 0,
									"source" : [ "obj-13", 0 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-14", 1 ],
									"hidden" : 1,
									"order" : 0,
									"source" : [ "obj-13", 1 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-15", 0 ],
									"order" : 0,
									"source" : [ "obj-14", 0 ]
								}
							},
							{
								"patchline" : {
									"destination" : [ "obj-16", 0 ],
									"order" : 0,
									"source" : [ "obj-14", 1 ]
								}
							}
						],
						"objectsnaponopen" : 1,
						"openinpresentation" : 0,
						"rect" : [ 100.0, 100.0, 640.0, 480.0 ],
						"statusbarvisible" : 2,
						"toolbarvisible" : 1
					},
					"patching_rect" : [ 20.0, 90.0, 100.0, 22.0 ],
					"saved_object_attributes" : {
						"description" : "",
						"digest" : "",
						"globalpatchername" : "",
						"tags" : ""
					},
					"text" : "p shaper",
					"varname" : "shaper"
				}
			},
			{
				"box" : {
					"id" : "obj-3",
					"maxclass" : "newobj",
					"numinlets" : 2,
					"numoutlets" : 0,
					"patching_rect" : [ 20.0, 150.0, 40.0, 22.0 ],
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
					"destination" : [ "obj-2", 0 ],
					"order" : 1,
					"source" : [ "obj-1", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-2", 1 ],
					"order" : 0,
					"source" : [ "obj-1", 1 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-3", 0 ],
					"order" : 1,
					"source" : [ "obj-2", 0 ]
				}
			},
			{
				"patchline" : {
					"destination" : [ "obj-3", 1 ],
					"order" : 2,
					"source" : [ "obj-2", 0 ]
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
