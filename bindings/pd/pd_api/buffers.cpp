// What dp.buffer~ needs of Pd: the class of its sample views, binding them to names, finding
// sound files beside the patch, and Pd arrays.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "box.h"

namespace dppd::pd {
namespace {

// Connects dp.buffer~'s views to Pd's symbols, files and arrays. A message sent to a buffer's name
// reaches view_anything, which converts its atoms and passes them through this pointer to the host
// half. The pointer is shared by every view, so make_view_class has to set it before a view is
// bound. Array transfers look the array up by name on each call and step through interleaved
// samples by a stride.
ViewForward forward_method = nullptr;

void view_anything(t_pd* view, t_symbol* s, int argc, t_atom* argv) {
  std::vector<Atom> atoms(static_cast<size_t>(argc > 0 ? argc : 0));
  to_bridge(argc, argv, atoms.data());
  forward_method(view, s, argc, atoms.data());
}

t_garray* find_array(void* symbol) {
  return reinterpret_cast<t_garray*>(pd_findbyclass(static_cast<t_symbol*>(symbol), garray_class));
}

}  // namespace

void* make_view_class(ViewMethod dblclick, ViewMethod dirty, ViewForward forward) {
  // No constructor and only a t_pd in size: the host half allocates the views, and Pd needs just
  // their first word.
  t_class* c = class_new(gensym(view_class_name), nullptr, nullptr, sizeof(t_pd), CLASS_PD, A_NULL);
  class_addmethod(c, reinterpret_cast<t_method>(dblclick), gensym("dblclick"), A_CANT, A_NULL);
  class_addmethod(c, reinterpret_cast<t_method>(dirty), gensym("dirty"), A_CANT, A_NULL);
  forward_method = forward;
  class_addanything(c, reinterpret_cast<t_method>(view_anything));
  return c;
}

void bind(void* pd_object, void* symbol) {
  pd_bind(static_cast<t_pd*>(pd_object), static_cast<t_symbol*>(symbol));
}

void unbind(void* pd_object, void* symbol) {
  pd_unbind(static_cast<t_pd*>(pd_object), static_cast<t_symbol*>(symbol));
}

bool find_file(void* canvas, const char* name, char* path, size_t size) {
  char folder[MAXPDSTRING];
  char* file = nullptr;
  const int fd =
      canvas_open(static_cast<t_canvas*>(canvas), name, "", folder, &file, MAXPDSTRING, 1);
  if (fd < 0) return false;
  // The file is opened only to learn where Pd finds it; the descriptor is not kept.
  sys_close(fd);
  std::snprintf(path, size, "%s/%s", folder, file);
  return true;
}

void file_for_writing(void* canvas, const char* name, char* path, size_t size) {
  char made[MAXPDSTRING];
  if (canvas)
    canvas_makefilename(static_cast<t_canvas*>(canvas), name, made, MAXPDSTRING);
  else
    std::snprintf(made, sizeof made, "%s", name);
  std::snprintf(path, size, "%s", made);
}

long array_size(void* symbol) {
  t_garray* a = find_array(symbol);
  int n = 0;
  t_word* words = nullptr;
  // -1 means no usable array, which keeps it distinct from a length of 0.
  if (!a || !garray_getfloatwords(a, &n, &words)) return -1;
  return n;
}

bool array_write(void* symbol, const float* from, long stride, long frames) {
  t_garray* a = find_array(symbol);
  if (!a || frames < 0) return false;
  // Resizing may move the points, so they are fetched afterwards. With 0 frames one point remains,
  // set to 0 below.
  garray_resize_long(a, frames > 0 ? frames : 1);
  int n = 0;
  t_word* words = nullptr;
  if (!garray_getfloatwords(a, &n, &words)) return false;
  // With stride 2, points 0, 1 and 2 take from[0], from[2] and from[4].
  for (long i = 0; i < n; ++i) words[i].w_float = i < frames ? from[i * stride] : 0;
  garray_redraw(a);
  return true;
}

long array_read(void* symbol, float* to, long stride, long frames) {
  t_garray* a = find_array(symbol);
  int n = 0;
  t_word* words = nullptr;
  if (!a || !garray_getfloatwords(a, &n, &words)) return -1;
  // The shorter length wins: 100 points into 64 frames copies 64.
  const long count = n < frames ? n : frames;
  for (long i = 0; i < count; ++i) to[i * stride] = words[i].w_float;
  return count;
}

}  // namespace dppd::pd
