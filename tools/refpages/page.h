// An object's hand-written Markdown page (docs/objects/*.md), read into the parts a reference
// page is made from: the introduction, the box line, the tables and the decisions.
#pragma once

#include <string>
#include <vector>

namespace dp::refpages {

struct Table {
  std::string section;              // the heading the table stands under ("" before any)
  std::vector<std::string> header;  // cells as written, inline Markdown kept
  std::vector<std::vector<std::string>> rows;
  // The first column whose header is one of the names (case kept), or -1.
  int column(const std::vector<std::string>& names) const;
};

struct Page {
  std::string title;
  std::vector<std::string> introduction;  // paragraphs before the first heading and table
  std::string
      box_line;  // the paragraph that opens with the box text in backticks: "`dp.x~ [a]`: ..."
  std::vector<Table> tables;
  std::vector<std::string> decisions;  // the items (or paragraphs) of the decisions sections
  std::vector<std::string> links;      // every link target, in order
};

// False (with the reason) when the file cannot be read.
bool read_page(const std::string& file, const std::string& object, Page* page, std::string* why);

}  // namespace dp::refpages
