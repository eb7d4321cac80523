// The SOAP header of a request, as handlers read it. Slot order is fixed;
// additions go after the destructor.
#ifndef VELA_COMMON_ISOAPHEADER_H
#define VELA_COMMON_ISOAPHEADER_H

#include <vela/common/IHeaderBlock.h>

class ISoapHeader {
public:
  virtual IHeaderBlock* GetFirstHeaderBlock() = 0;
  virtual ~ISoapHeader() {}
  // Added after the original slots.
  virtual int GetHeaderBlockCount() = 0;
  virtual IHeaderBlock* GetHeaderBlock(int index) = 0;  // null when out of range
};

#endif
