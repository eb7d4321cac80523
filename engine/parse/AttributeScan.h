// A byte-level look at a document before it is parsed: the XML parser
// gathers every attribute of an element before any handler hears of it, and
// grows its tables to fit, so an element with a huge attribute list has to
// be refused before parsing starts.
#ifndef VELA_PARSE_ATTRIBUTESCAN_H
#define VELA_PARSE_ATTRIBUTESCAN_H

#include <cstddef>

// False when some start tag carries more than `limit` attributes. Counts '='
// outside quoted values inside tags; comments, CDATA sections and processing
// instructions are skipped. Text that is not well-formed is left to the parser.
bool AttributesWithin(const char* data, std::size_t size, std::size_t limit);

#endif
