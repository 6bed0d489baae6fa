/*
 * Adjusts the balance's record and clock counts by signed amounts.
 */
#pragma once

namespace standin {
void count_record(int delta);
void count_clock(int delta);
}  // namespace standin
