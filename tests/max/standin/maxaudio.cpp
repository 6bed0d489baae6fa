// The stand-in MaxAudio.dll: the signal and buffer~ calls the plug-ins import (MaxAudio.def),
// recorded in the host record that the stand-in MaxAPI.dll keeps.
#include <cstring>

#include "host_record.h"

using standin_max::Buffer;
using standin_max::Host;
using standin_max::Kind;
using standin_max::Thing;

namespace {

Host& host() { return *dp_standin_host(); }
void count(const char* call) { ++host().calls[call]; }

Buffer* buffer_of(t_buffer_obj* b) { return reinterpret_cast<Buffer*>(b); }

}  // namespace

extern "C" {

void class_dspinit(t_class* c) {
  count("class_dspinit");
  reinterpret_cast<standin_max::Class*>(c)->dsp = true;
}

// nsignals signal inlets, the leftmost being the box's own (z_dsp.h).
void z_dsp_setup(t_pxobject* x, long nsignals) {
  count("z_dsp_setup");
  x->z_in = nsignals;
  x->z_count = static_cast<short>(nsignals);
  host().things[x].signal_inlets = nsignals;
}

void z_dsp_free(t_pxobject* x) {
  count("z_dsp_free");
  (void)x;
}

void dsp_add64(t_object* chain, t_object* x, t_perfroutine64 f, long, void* userparam) {
  count("dsp_add64");
  (void)chain;
  if (host().chain) host().chain->push_back({x, f, userparam});
}

float sys_getsr(void) {
  count("sys_getsr");
  return static_cast<float>(host().sample_rate);
}

// A reference finds the buffer~ of its name whenever it is asked (ext_buffer.h).
t_buffer_ref* buffer_ref_new(t_object* self, t_symbol* name) {
  count("buffer_ref_new");
  auto* ref = new char(0);
  Thing& thing = host().things[ref];
  thing.kind = Kind::reference;
  thing.owner = self;
  thing.name = name;
  return reinterpret_cast<t_buffer_ref*>(ref);
}

t_buffer_obj* buffer_ref_getobject(t_buffer_ref* x) {
  count("buffer_ref_getobject");
  auto it = host().things.find(x);
  if (it == host().things.end() || !it->second.name) return nullptr;
  auto b = host().buffers.find(it->second.name->s_name);
  return b == host().buffers.end() ? nullptr : &b->second->header;
}

t_max_err buffer_ref_notify(t_buffer_ref*, t_symbol*, t_symbol*, void*, void*) {
  count("buffer_ref_notify");
  return MAX_ERR_NONE;
}

// The samples, interleaved frame after frame (ext_buffer.h, t_buffer_info); null for a buffer~
// without any. Every claim must be given back.
float* buffer_locksamples(t_buffer_obj* b) {
  count("buffer_locksamples");
  Buffer* buffer = buffer_of(b);
  if (buffer->samples.empty()) return nullptr;
  ++buffer->in_use;
  ++buffer->claims;
  return buffer->samples.data();
}

void buffer_unlocksamples(t_buffer_obj* b) {
  count("buffer_unlocksamples");
  --buffer_of(b)->in_use;
}

t_atom_long buffer_getchannelcount(t_buffer_obj* b) {
  count("buffer_getchannelcount");
  return buffer_of(b)->channels;
}

t_atom_long buffer_getframecount(t_buffer_obj* b) {
  count("buffer_getframecount");
  return buffer_of(b)->frames;
}

t_atom_float buffer_getsamplerate(t_buffer_obj* b) {
  count("buffer_getsamplerate");
  return buffer_of(b)->sample_rate;
}

t_max_err buffer_setdirty(t_buffer_obj* b) {
  count("buffer_setdirty");
  ++buffer_of(b)->dirty;
  return MAX_ERR_NONE;
}

void buffer_view(t_buffer_obj* b) {
  count("buffer_view");
  ++buffer_of(b)->views;
}

}  // extern "C"
