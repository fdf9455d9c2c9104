// The report page's fixed parts: its style (screen and print) and its
// script (sorting, the column control, the address grid).
#pragma once

// The <style> element.
extern const char kPageStyle[];
// The <script> element; "$SILENCE" stands for the SNMP columns' text for
// silence, as a JavaScript string.
extern const char kPageScript[];
