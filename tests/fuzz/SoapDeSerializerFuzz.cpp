// Fuzz target: arbitrary request bodies through one reused deserializer,
// read back in the ways wrappers and handlers read requests.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <xercesc/util/PlatformUtils.hpp>

#include "engine/core/TransportStream.h"
#include "engine/parse/SoapDeSerializer.h"
#include "engine/soap/ServerSide.h"

namespace {

// Runs each input through one long-lived deserializer four times, once per reading strategy, and
// checks no results, so that only a crash or a sanitizer report counts as a failure. Each pass
// wraps the input in a Body, which ReadBody hands out in pieces, and ReadAll then reads the parsed
// request in the way its strategy number selects. Record and its callbacks play the part of a
// wrapper's user type. The nesting counter depth is shared by all DeserializeRecord calls and is
// reset before each round of object reads.
struct Body {
  const uint8_t* data;
  size_t size;
  size_t offset;
  size_t piece;
};

// Hands out the smallest of the bytes left, the buffer size and the piece size. The end of the
// body shows as length 0 with return code 0: ten bytes in pieces of 7 arrive as 7, 3 and then 0.
int32_t ReadBody(VelaChar* buffer, int32_t size, int32_t* length, const void* handle) {
  Body* b = static_cast<Body*>(const_cast<void*>(handle));
  size_t n = b->size - b->offset;
  if (n > static_cast<size_t>(size)) n = size;
  if (n > b->piece) n = b->piece;
  memcpy(buffer, b->data + b->offset, n);
  b->offset += n;
  *length = static_cast<int32_t>(n);
  return 0;
}

// Owns inner and the string array in list. The null defaults let DeleteRecord take a record that
// was filled only in part.
struct Record {
  VelaString text;
  int number = 0;
  Record* inner = nullptr;
  ArrayRecord list = {nullptr, 0};
};

int depth = 0;

void* NewRecord(bool array, int n) { return array ? static_cast<void*>(new Record[n]) : new Record; }
void FreeRecord(Record& r);
// Accepts null, so the result of a failed read can be passed in directly. The count n matters for
// arrays only; a single record is passed with n = 0 and is still freed.
void DeleteRecord(void* o, bool array, int n) {
  if (o == nullptr) return;
  Record* r = static_cast<Record*>(o);
  for (int i = 0; i < (array ? n : 1); ++i) FreeRecord(r[i]);
  if (array) delete[] r;
  else delete r;
}
void FreeRecord(Record& r) {
  DeleteRecord(r.inner, false, 0);
  delete[] static_cast<VelaString*>(r.list.pElements);
}
int SizeOfRecord() { return sizeof(Record); }

// Reads members positionally and by name, nests objects and arrays.
int DeserializeRecord(void* o, IWrapperSoapDeSerializer* d) {
  Record* r = static_cast<Record*>(o);
  const VelaChar* t = d->GetString();
  if (t) r->text = t;
  if (d->SeekParam("n") == 0) r->number = d->GetInt();
  // A call that starts at depth 8 reads only its text and number, which ends the recursion: at
  // most nine records nest.
  if (depth < 8) {
    ++depth;
    r->inner = static_cast<Record*>(d->GetObject(DeserializeRecord, NewRecord, DeleteRecord, "R", ""));
    int n = d->GetArraySize();
    if (n > 0) {
      r->list.pElements = new VelaString[n];
      r->list.nCount = n;
      // On failure GetArray has already released the storage, so the pointer is just dropped here.
      // Keeping it would make FreeRecord free it a second time.
      if (d->GetArray(&r->list, XSD_STRING) != 0) r->list = {nullptr, 0};
    }
    --depth;
  }
  return 0;
}

void Touch(const char* s) {
  if (s) (void)strlen(s);
}

void ReadAll(SoapDeSerializer& d, int strategy) {
  Touch(d.GetMethodName());
  d.GetVersion();
  switch (strategy) {
    case 0:
      // The getter follows from the position and not from the type the message declares, so
      // mismatches occur too: the eighth parameter (i = 7) is read with GetString.
      for (int i = 0; i < 64; ++i) {
        IParam* p = d.GetParam();
        if (p == nullptr) break;
        switch (i % 6) {
          case 0: p->GetInt(); break;
          case 1: Touch(p->GetString()); break;
          case 2: p->GetDateTime(); break;
          case 3: p->GetDuration(); break;
          case 4: p->GetElementCount(); p->GetDouble(); break;
          case 5: p->GetBool(); Touch(p->GetTypeName().c_str()); break;
        }
      }
      d.GetInt(); d.GetFloat(); d.GetDecimal(); d.GetBool(); d.GetTime(); d.GetDate();
      Touch(d.GetHexBinary());
      break;
    case 1:
      for (int i = 0; i < 8; ++i) {
        int n = d.GetArraySize();
        for (int k = 0; k < d.GetArrayDimensionCount(); ++k) d.GetArrayDimension(k);
        // Zero or less means there is nothing to allocate for, and the upper bound limits the
        // storage requested here.
        if (n > 0 && n < 100000) {
          ArrayRecord rec = {new VelaString[n], n};
          if (d.GetArray(&rec, XSD_STRING) == 0) delete[] static_cast<VelaString*>(rec.pElements);
        }
        // This form allocates the array itself, so the cast before delete[] has to match the
        // element type: int for XSD_INT, struct tm for XSD_DATETIME.
        ArrayRecord ints = d.GetArray(XSD_INT);
        delete[] static_cast<int*>(ints.pElements);
        ArrayRecord times = d.GetArray(XSD_DATETIME);
        delete[] static_cast<struct tm*>(times.pElements);
      }
      break;
    case 2:
      for (int i = 0; i < 4; ++i) {
        depth = 0;
        DeleteRecord(d.GetObject(DeserializeRecord, NewRecord, DeleteRecord, "R", ""), false, 0);
        ArrayRecord objs = d.GetArray(DeserializeRecord, NewRecord, DeleteRecord, SizeOfRecord, "R", "");
        DeleteRecord(objs.pElements, true, objs.nCount);
        IParam* p = d.GetParam();
        if (p != nullptr) {
          Record* r = new Record;
          // If SetUserType refuses, r has not left this code; if it accepts, Deserialize gives r
          // back. Both paths therefore meet in the one delete below.
          if (p->SetUserType(r, DeserializeRecord, DeleteRecord) == 0) {
            d.Deserialize(p, 0);  // hands the object back
          }
          DeleteRecord(r, false, 0);
        }
      }
      break;
    case 3: {
      ISoapHeader* h = d.GetHeader();
      if (h != nullptr) {
        for (int i = 0; i < h->GetHeaderBlockCount(); ++i) {
          IHeaderBlock* b = h->GetHeaderBlock(i);
          Touch(b->getLocalName());
          Touch(b->getUri());
          if (b->getFirstChild()) b->getFirstChild()->getValue();
          for (int a = 0; a < b->getAttributeCount(); ++a) Touch(b->getAttributeValue(a));
          Touch(b->getAttribute("mustUnderstand", nullptr));
          for (int c = 0; c < b->getChildCount(); ++c) {
            INode* node = b->getChild(c);
            node->getValue();
            Touch(node->getLocalName());
            for (int a = 0; a < node->getAttributeCount(); ++a) Touch(node->getAttributeUri(a));
          }
        }
      }
      d.GetHeaderBlock("a", nullptr);
      std::string name;
      XsdType type;
      d.FindInvalidValue(name, type);
      d.SeekParam("a");
      d.GetParam();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xercesc::XMLPlatformUtils::Initialize();
  SetServerSide(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept across inputs, so whatever one request leaves behind would meet the next one; Init
  // separates them.
  static SoapDeSerializer* deser = new SoapDeSerializer();
  for (int strategy = 0; strategy < 4; ++strategy) {
    // Strategy 1 gets the body 7 bytes at a time. The others use size + 1, which never limits a
    // read and stays above zero for empty input.
    Body body = {data, size, 0, strategy == 1 ? 7u : size + 1};
    TransportStream stream;
    memset(&stream, 0, sizeof stream);
    stream.method = REQUEST_POST;
    stream.protocol = PROTOCOL_HTTP;
    stream.inputHandle = &body;
    stream.readBody = ReadBody;
    deser->Init();
    // References are resolved as the engine does, then read every way.
    if (deser->SetInputStream(&stream) == 0 && deser->ResolveReferences() == 0) ReadAll(*deser, strategy);
  }
  return 0;
}
