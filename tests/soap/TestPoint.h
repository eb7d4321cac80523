// A user type with the functions a generated wrapper would supply, counting
// the calls the engine makes.
#ifndef VELA_TESTS_SOAP_TESTPOINT_H
#define VELA_TESTS_SOAP_TESTPOINT_H

#include <vector>

#include <vela/common/IWrapperSoapSerializer.h>

// Serializes and frees points through a void pointer, recording the calls in one shared PointCalls
// that a test can inspect afterwards. Both functions cast without a check, so the object passed in
// must really be a Point.
struct Point {
  int x;
  int y;
};

struct PointCalls {
  std::vector<void*> serialized;
  std::vector<bool> serializedAsItem;
  int deletedSingle = 0;
  int deletedArrays = 0;
  int lastArraySize = -1;
};

// One instance serves all source files and nothing here resets it, so counts carry over between
// tests in the same process.
inline PointCalls& Calls() {
  static PointCalls calls;
  return calls;
}

inline int SerializePoint(void* object, IWrapperSoapSerializer& s, bool bArray) {
  Point* p = static_cast<Point*>(object);
  Calls().serialized.push_back(object);
  Calls().serializedAsItem.push_back(bArray);
  if (bArray) {
    s << "<Point>";
  } else {
    const VelaChar* prefix = s.getNewNamespacePrefix();
    s << "<Point xsi:type=\"" << prefix << ":Point\" xmlns:" << prefix << "=\"urn:pt\">";
  }
  s << s.SerializeBasicType("x", p->x);
  s << s.SerializeBasicType("y", p->y);
  s << "</Point>";
  return 0;
}

inline void DeletePoint(void* object, bool bArray, int nSize) {
  if (bArray) {
    ++Calls().deletedArrays;
    Calls().lastArraySize = nSize;
    // Memory from new[] needs delete[], so bArray must tell how the object was allocated.
    delete[] static_cast<Point*>(object);
  } else {
    ++Calls().deletedSingle;
    delete static_cast<Point*>(object);
  }
}

inline int SizeOfPoint() { return sizeof(Point); }

#endif
