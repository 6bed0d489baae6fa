// What the stand-in MaxAPI.dll and MaxAudio.dll record of the calls the plug-ins make, and what
// the wine test program reads back and drives: classes, boxes, outlets, proxies, clocks, the
// chain the dsp64 methods add to, and buffer~ objects. Types of the SDK (ext.h, z_dsp.h,
// ext_buffer.h) are used as the SDK declares them; everything behind them is the stand-in's own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ext.h"
#include "ext_buffer.h"
#include "ext_obex.h"
#include "z_dsp.h"

#ifdef DP_STANDIN_MAXAPI
#define DP_STANDIN_API __declspec(dllexport)
#else
#define DP_STANDIN_API __declspec(dllimport)
#endif

namespace standin_max {

struct Method {
  method function = nullptr;
  std::vector<short> kinds;  // without the closing 0
};

struct Class {
  std::string name;
  method new_method = nullptr;
  method free_method = nullptr;
  long size = 0;
  std::vector<short> new_kinds;
  std::map<std::string, Method> methods;
  std::string name_space;  // "box" or "nobox" once registered
  bool dsp = false;        // class_dspinit
  const Method* find(const std::string& selector) const {
    auto it = methods.find(selector);
    return it == methods.end() ? nullptr : &it->second;
  }
};

struct Outlet {
  t_object* owner = nullptr;
  bool signal = false;
  long bangs = 0;
};

enum class Kind { box, outlet, proxy, clock, reference, other };

// An object made by object_alloc, or another thing the stand-in handed out.
struct Thing {
  Kind kind = Kind::other;
  Class* cls = nullptr;
  // boxes
  long signal_inlets = -1;          // from dsp_setup; -1 before it
  std::vector<long> proxies;        // the ids of its proxies
  std::vector<Outlet*> outlets;     // left to right
  long current_inlet = 0;           // what proxy_getinlet answers
  // clocks
  void* owner = nullptr;
  method function = nullptr;
  double due_ms = -1;
  // references
  t_symbol* name = nullptr;
};

struct Buffer {
  t_object header{};  // what buffer_ref_getobject hands out
  std::string name;
  std::vector<float> samples;
  long frames = 0;
  long channels = 1;
  double sample_rate = 44100;
  int in_use = 0;      // claims not yet given back
  long claims = 0;     // buffer_locksamples calls
  long dirty = 0;      // buffer_setdirty calls
  long views = 0;      // buffer_view calls
};

struct PerformEntry {
  t_object* box;
  t_perfroutine64 routine;
  void* userparam;
};

struct Host {
  std::vector<Class*> classes;
  std::map<void*, Thing> things;
  std::map<std::string, Buffer*> buffers;
  std::vector<PerformEntry>* chain = nullptr;  // the chain a dsp64 call adds to
  double sample_rate = 44100;
  double now_ms = 0;
  std::map<std::string, long> calls;  // every exported call, by name, with its count
  std::vector<std::string> console;
};

}  // namespace standin_max

extern "C" DP_STANDIN_API standin_max::Host* dp_standin_host();
