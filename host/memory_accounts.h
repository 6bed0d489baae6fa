/*
 * Signed adjustments to the record and clock totals behind memory_balance.
 */
#pragma once

namespace dphost {
void count_record(int delta);
void count_clock(int delta);
}  // namespace dphost
