// What the Pd that loaded the external offers, asked at run time: one binary, built against the
// headers of any Pd from 0.53 on, serves every Pd of its float size from 0.53 on.
//
// Pd 0.54 added multichannel signals and the class flags CLASS_NOPROMOTESIG and
// CLASS_NOPROMOTELEFT (an unconnected signal inlet then arrives as a "scalar" signal instead of
// a vector Pd fills every vector), and changed t_signal after its first three fields (s_n, s_vec,
// s_sr, the same in every version): channel count, overlap and the scalar flag were added and
// s_vecsize became s_nalloc. The rest of t_signal is read through mirrors of both layouts, the
// running Pd's chosen, never through the fields of the header the external was built against.
#pragma once

#include <m_pd.h>

namespace dppd::pd {

// Pd 0.54 and later: the class flags below are known, t_signal has the later layout.
bool pd_has_scalar_inlets();

// Multichannel signals (0.54 and later, where Pd's signal_setmultiout is found): every class of
// the binding takes them.
bool pd_has_multichannel();
// Makes an outlet signal of a multichannel class `channels` wide (Pd's signal_setmultiout).
void set_multichannel_out(t_signal** signal, int channels);

// The flags' values, for headers older than 0.54 (they are only set where the running Pd
// knows them).
inline constexpr int no_promote_signal_flag = 0x20;  // CLASS_NOPROMOTESIG
inline constexpr int no_promote_left_flag = 0x40;    // CLASS_NOPROMOTELEFT
inline constexpr int multichannel_flag = 0x10;       // CLASS_MULTICHANNEL

// t_signal's fields beyond the first three, in the running Pd's layout.
bool signal_is_scalar(const t_signal* s);    // an unconnected inlet (0.54 and later); else false
bool signal_is_borrowed(const t_signal* s);  // s_isborrowed
bool signal_borrows(const t_signal* s);      // s_borrowedfrom is set
int signal_allocated(const t_signal* s);     // s_vecsize or s_nalloc
int signal_channels(const t_signal* s);      // s_nchans; 1 before 0.54

}  // namespace dppd::pd
