# A Pd GUI plugin for check_layout_in_gui.py (copied by it as dp-layout-plugin.tcl into a folder
# it passes with -path). Once the patch windows it was told of are all open and drawn, it writes
# what each window shows and quits Pd:
#   window <TAB> N <TAB> title <TAB> canvas width <TAB> height <TAB> canvasx 0 <TAB> canvasy 0
#   item <TAB> N <TAB> owner <TAB> x1 <TAB> y1 <TAB> x2 <TAB> y2 <TAB> text
#   cord <TAB> N <TAB> x1 <TAB> y1 <TAB> x2 <TAB> y2
#   font <TAB> family Pd's boxes are drawn in
# The owner is the box an item belongs to (its first tag); array plots are left out.

namespace eval ::dp_layout {
    variable out $::env(DP_LAYOUT_OUT)
    variable expected $::env(DP_LAYOUT_WINDOWS)
    variable waited 0
    variable drawn -1
    variable steady 0
}

proc ::dp_layout::patch_windows {} {
    set found {}
    foreach top [winfo children .] {
        if {[winfo class $top] eq "PatchWindow" && [winfo ismapped $top]} {lappend found $top}
    }
    return $found
}

proc ::dp_layout::flat {text} {
    return [string map [list "\n" " " "\t" " "] $text]
}

proc ::dp_layout::write {} {
    variable out
    set f [open $out w]
    puts $f "font\t[font actual [list $::font_family 12] -family]"
    set n 0
    foreach top [patch_windows] {
        set c [tkcanvas_name $top]
        puts $f [join [list window $n [flat [wm title $top]] [winfo width $c] [winfo height $c] \
                           [$c canvasx 0] [$c canvasy 0]] "\t"]
        foreach item [$c find all] {
            set tags [$c gettags $item]
            if {[lsearch -exact $tags array] >= 0} continue
            if {[lsearch -exact $tags cord] >= 0} {
                puts $f [join [concat cord $n [lrange [$c coords $item] 0 3]] "\t"]
                continue
            }
            set text ""
            catch {set text [$c itemcget $item -text]}
            if {[$c type $item] eq "text" && [string trim $text] eq ""} continue
            set box [$c bbox $item]
            if {[llength $box] != 4} continue
            puts $f [join [concat item $n [lindex $tags 0] $box [list [flat $text]]] "\t"]
        }
        incr n
    }
    close $f
    pdsend "pd quit"
}

proc ::dp_layout::items_drawn {} {
    set count 0
    foreach top [patch_windows] {
        incr count [llength [[tkcanvas_name $top] find all]]
    }
    return $count
}

# Waits until every window is open and Pd has drawn into them: Pd sends a window's items after
# the window, so the items are counted until the count holds for a second (30 s at most).
proc ::dp_layout::poll {} {
    variable expected
    variable waited
    variable drawn
    variable steady
    incr waited 250
    if {$waited > 30000} {
        write
    } elseif {[llength [patch_windows]] < $expected} {
        after 250 ::dp_layout::poll
    } else {
        update idletasks
        set now [items_drawn]
        if {$now == $drawn} {incr steady} else {set steady 0; set drawn $now}
        if {$steady >= 4} {write} else {after 250 ::dp_layout::poll}
    }
}

after 250 ::dp_layout::poll
