// HtmlText: the terminal form of a column text, with HTML's special
// characters as entities.
#include "scanhost/output/html_text.h"

#include "scanhost/output/text_escaping.h"

std::string HtmlText(const std::string& text) {
  const std::string shown = TerminalText(text);
  std::string html;
  html.reserve(shown.size());
  for (const char c : shown) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += c;
    }
  }
  return html;
}
