/*
 * Reads a Markdown file line by line and sorts its paragraphs and tables into a Page. Text lines
 * gather in one paragraph buffer, which is flushed at a blank line, heading, fence, table, list
 * item or the end. Where a paragraph goes depends on the current section and on what was seen
 * before, so the flush must come before that state changes. A second pass over the stored lines
 * collects the link targets.
 */
#include "page.h"

#include <fstream>
#include <sstream>

namespace dp::refpages {
namespace {

std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> table_cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool code = false;
  for (size_t k = 1; k < line.size(); ++k) {  // past the leading '|'
    const char c = line[k];
    if (c == '`') code = !code;
    // A bar inside a code span belongs to the cell, so "| a | `b|c` |" gives two cells. A cell is
    // stored when its closing bar is reached.
    if (c == '|' && !code) {
      cells.push_back(trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  return cells;
}

bool is_separator(const std::string& line) {
  return line.find_first_not_of("|-: ") == std::string::npos;
}

// Sections whose items are the page's decisions at the edges.
bool is_decisions(const std::string& section) {
  return section == "Decisions" || section == "Non-finite input";
}

}  // namespace

int Table::column(const std::vector<std::string>& names) const {
  // Header order decides, not the order of names: asked for Selector or Message, a header of
  // Message, Selector gives 0.
  for (size_t c = 0; c < header.size(); ++c)
    for (const std::string& name : names)
      if (header[c] == name) return static_cast<int>(c);
  return -1;
}

bool read_page(const std::string& file, const std::string& object, Page* page, std::string* why) {
  std::ifstream in(file);
  if (!in) {
    *why = file + ": cannot be read";
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  std::string section;
  bool seen_heading = false, seen_table = false;
  std::string paragraph;
  bool in_fence = false;
  auto flush = [&]() {
    if (paragraph.empty()) return;
    const std::string box_start = "`" + object;
    // Only the first matching paragraph becomes the box line. This test comes first, so it holds
    // in any section.
    const bool box = page->box_line.empty() && paragraph.starts_with(box_start) &&
                     paragraph.find("`:") != std::string::npos;
    if (box)
      page->box_line = paragraph;
    else if (is_decisions(section))
      page->decisions.push_back(paragraph);
    else if (!seen_heading && !seen_table && !paragraph.starts_with("Code:"))
      page->introduction.push_back(paragraph);
    paragraph.clear();
  };

  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.starts_with("```")) {
      flush();
      in_fence = !in_fence;
      continue;
    }
    if (in_fence) continue;
    if (line.starts_with("# ")) {
      flush();
      page->title = trim(line.substr(2));
      continue;
    }
    if (line.starts_with("## ")) {
      flush();
      section = trim(line.substr(3));
      seen_heading = true;
      continue;
    }
    if (line.starts_with("|")) {
      flush();
      Table table;
      table.section = section;
      table.header = table_cells(line);
      for (++k; k < lines.size() && lines[k].starts_with("|"); ++k)
        if (!is_separator(lines[k])) table.rows.push_back(table_cells(lines[k]));
      // The inner loop stopped one line past the table; stepping back lets the outer increment
      // land on that line.
      --k;
      page->tables.push_back(std::move(table));
      seen_table = true;
      continue;
    }
    const std::string text = trim(line);
    if (text.empty()) {
      flush();
      continue;
    }
    if (text.starts_with("- ")) {
      flush();
      // The item stays open, so following text lines are joined to it until the next flush.
      paragraph = text.substr(2);

      continue;
    }
    paragraph += (paragraph.empty() ? "" : " ") + text;
  }
  flush();

  for (const std::string& line : lines)
    for (size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
      // The target lies between "](" and the next ")": "[x](y.md)" gives y.md. Repeated targets
      // are kept.
      const size_t end = line.find(')', at + 2);
      if (end == std::string::npos) break;
      page->links.push_back(line.substr(at + 2, end - at - 2));
    }
  return true;
}

}  // namespace dp::refpages
