// Who frees what: output values in server and client mode, and reading
// array elements from request parameters. Leaks and double frees show up
// under the sanitizer build.
#include <gtest/gtest.h>

#include <vector>

#include <vela/common/IWrapperSoapDeSerializer.h>

#include "engine/soap/ArrayStorage.h"
#include "engine/soap/ServerSide.h"
#include "engine/soap/SoapSerializer.h"
#include "tests/soap/CapturedResponse.h"
#include "tests/soap/TestPoint.h"

namespace {

// A request's parameter list as the array reader walks it.
class ParamList : public IWrapperSoapDeSerializer {
public:
  // The type is set before the text because a typed parameter converts on SetValueText. With
  // XSD_UNKNOWN the text is kept as it came, and the first typed read fixes the type and converts
  // it.
  explicit ParamList(const std::vector<const char*>& texts) {
    for (const char* t : texts) {
      params_.emplace_back(new Param());
      params_.back()->SetType(XSD_UNKNOWN);
      params_.back()->SetValueText(t);
    }
  }
  // Hands out the parameters in order and gives null once the list is used up. The list keeps
  // ownership, so a returned pointer is good only while the list lives. There is no rewind: a
  // second reader goes on where the first one stopped.
  IParam* GetParam() override { return next_ < params_.size() ? params_[next_++].get() : nullptr; }

  // The overrides from here on are inert: they return null, zero, false or -1 and do not move
  // next_. A reader that fetched its elements through one of them instead of GetParam would get no
  // data.
  const VelaChar* GetMethodName() override { return nullptr; }
  int Deserialize(IParam*, int) override { return 0; }
  int GetArray(ArrayRecord*, XsdType) override { return -1; }
  ArrayRecord GetArray(XsdType) override { return ArrayRecord{nullptr, 0}; }
  ArrayRecord GetArray(VELA_DESERIALIZE_FUNCT, VELA_OBJECT_NEW_FUNCT, VELA_OBJECT_DELETE_FUNCT,
                       VELA_OBJECT_SIZEOF_FUNCT, const VelaChar*, const VelaChar*) override {
    return ArrayRecord{nullptr, 0};
  }
  int GetArraySize() override { return 0; }
  void* GetObject(VELA_DESERIALIZE_FUNCT, VELA_OBJECT_NEW_FUNCT, VELA_OBJECT_DELETE_FUNCT, const VelaChar*,
                  const VelaChar*) override {
    return nullptr;
  }
  int GetInt() override { return 0; }
  unsigned int GetUnsignedInt() override { return 0; }
  short GetShort() override { return 0; }
  unsigned short GetUnsignedShort() override { return 0; }
  char GetChar() override { return 0; }
  unsigned char GetUnsignedChar() override { return 0; }
  long GetLong() override { return 0; }
  long GetInteger() override { return 0; }
  unsigned long GetUnsignedLong() override { return 0; }
  float GetFloat() override { return 0; }
  double GetDouble() override { return 0; }
  double GetDecimal() override { return 0; }
  const VelaChar* GetString() override { return nullptr; }
  const VelaChar* GetAnyURI() override { return nullptr; }
  const VelaChar* GetQName() override { return nullptr; }
  const VelaChar* GetHexBinary() override { return nullptr; }
  const VelaChar* GetBase64Binary() override { return nullptr; }
  struct tm GetDateTime() override { return tm(); }
  struct tm GetDate() override { return tm(); }
  struct tm GetTime() override { return tm(); }
  long GetDuration() override { return 0; }
  bool GetBool() override { return false; }
  int GetArrayDimensionCount() override { return 0; }
  int GetArrayDimension(int) override { return 0; }
  int SeekParam(const VelaChar*) override { return -1; }

private:
  std::vector<std::unique_ptr<Param>> params_;
  size_t next_ = 0;
};

// Builds a one-dimensional holder of n elements with no storage attached. The element type need
// not be int: the string, bool and user-type cases pass their own. The tests hand the raw pointer
// to SetArrayHolder, and the parameter then destroys the holder.
ArrayHolder* IntArrayOf(int n, XsdType type = XSD_INT) {
  ArrayHolder* holder = new ArrayHolder();
  holder->SetElementType(type);
  holder->AddDimension(n);
  return holder;
}

// The server/client switch and the Calls() counters live outside the fixture and are shared by the
// tests. Both are put back around each test, as a mode or a deletion count left over from one
// would change the result of the next.
class Ownership : public ::testing::Test {
protected:
  void SetUp() override { Calls() = PointCalls(); }
  void TearDown() override { SetServerSide(false); }
};

// Once added in server mode, the heap values belong to the serializer, so this test has no delete
// for them. The Point count is the one direct check; a string, double or tm array that was not
// freed shows as a leak.
TEST_F(Ownership, ServerFreesWhatTheWrapperHandedOver) {
  SetServerSide(true);
  SoapSerializer s;
  s.UseSoapVersion(0);
  s.createSoapMethod("m", "ns1", "urn:m");
  // A string of 1000 characters is too long for the usual in-object buffer and owns a heap block.
  // Freeing the array without running the element destructors would therefore leak visibly.
  VelaString* strings = new VelaString[3]{"a", std::string(1000, 'b'), "c"};
  // The record is a stack object that merely describes the array. What changes hands is the heap
  // array it points to.
  ArrayRecord stringRecord = {strings, 3};
  s.AddOutputParam("s", &stringRecord, XSD_STRING);
  ArrayRecord doubles = {new double[2]{1, 2}, 2};
  s.AddOutputParam("d", &doubles, XSD_DOUBLE);
  struct tm* times = new struct tm[1]();
  ArrayRecord timeRecord = {times, 1};
  s.AddOutputParam("t", &timeRecord, XSD_DATETIME);
  s.AddOutputParam("p", new Point{1, 1}, &SerializePoint, &DeletePoint);
  CapturedResponse out;
  s.WriteResponse(out.stream());
  // Pooled serializers are reset, not destroyed: the values go at Reset.
  s.Reset();
  EXPECT_EQ(Calls().deletedSingle, 1);
}

// The inner block destroys the serializer before the checks, so a value it had wrongly freed would
// be read after its release, and then be freed twice by the deletes at the end.
TEST_F(Ownership, ClientLeavesBasicValuesToTheApplication) {
  SetServerSide(false);
  VelaString* strings = new VelaString[2]{"a", "b"};
  Point* point = new Point{1, 2};
  Point* points = new Point[3]();
  {
    SoapSerializer s;
    s.createSoapMethod("m", "ns1", "urn:m");
    ArrayRecord record = {strings, 2};
    s.AddOutputParam("s", &record, XSD_STRING);
    s.AddOutputParam("p", point, &SerializePoint, &DeletePoint);
    ArrayRecord pointRecord = {points, 3};
    s.AddOutputParam("a", &pointRecord, &SerializePoint, &DeletePoint, &SizeOfPoint, "Point", "urn:pt");
    CapturedResponse out;
    s.WriteResponse(out.stream());
  }
  EXPECT_EQ(strings[1], "b");  // untouched
  EXPECT_EQ(Calls().deletedSingle, 0);
  // Arrays of user types go back through their delete function in every mode.
  EXPECT_EQ(Calls().deletedArrays, 1);
  // The size given to the delete function is the element count of the record, 3. Since that call
  // released points, the test deletes strings and point but not points.
  EXPECT_EQ(Calls().lastArraySize, 3);
  delete[] strings;
  delete point;
}

// SerializeArrayValue borrows the array for the length of the call, even in server mode, where an
// output parameter would take it over. Both the basic and the user-type form are covered.
TEST_F(Ownership, TemporaryArrayOfSerializeArrayValueLeavesTheStorage) {
  SetServerSide(true);
  VelaString* strings = new VelaString[1]{"kept"};
  {
    SoapSerializer s;
    ArrayRecord record = {strings, 1};
    s.SerializeArrayValue(&record, XSD_STRING, "inner");
    Point* points = new Point[1]();
    ArrayRecord pointRecord = {points, 1};
    s.SerializeArrayValue(&pointRecord, &SerializePoint, &DeletePoint, &SizeOfPoint, "Point", "urn:pt", "pts");
    // Checked while the serializer still exists and before the test's own delete[], so a release
    // made during the call would be counted here.
    EXPECT_EQ(Calls().deletedArrays, 0);
    delete[] points;
  }
  EXPECT_EQ(strings[0], "kept");
  delete[] strings;
}

TEST_F(Ownership, ReadsElementsFromTheFollowingParameters) {
  SetServerSide(true);
  Param array;
  array.SetArrayHolder(IntArrayOf(3));
  // Storage from NewArrayStorage is released through DeleteArrayStorage with the same type, since
  // the element type decides how the block was made.
  int* storage = static_cast<int*>(NewArrayStorage(XSD_INT, 3));
  ASSERT_EQ(array.SetArrayStorage(storage), 0);
  ParamList params({"7", "-8", "9"});
  EXPECT_EQ(array.GetArrayHolder()->ReadElements(&params), 0);
  EXPECT_EQ(storage[1], -8);
  // Detached storage is the caller's; the holder must leave it alone.
  EXPECT_EQ(array.GetArrayHolder()->DetachStorage(), storage);
  DeleteArrayStorage(XSD_INT, storage);

  Param strings;
  ArrayHolder* holder = IntArrayOf(2, XSD_STRING);
  strings.SetArrayHolder(holder);
  VelaString* texts = static_cast<VelaString*>(NewArrayStorage(XSD_STRING, 2));
  strings.SetArrayStorage(texts);
  ParamList words({"a&b", "c"});
  EXPECT_EQ(holder->ReadElements(&words), 0);
  EXPECT_EQ(texts[0], "a&b");  // stays attached: freed with the parameter (server)

  Param bools;
  bools.SetArrayHolder(IntArrayOf(2, XSD_BOOL));
  // Bool elements take one int each in array storage. Both start at 5, so the expected 1 and 0
  // prove that each slot was written; a start value of 0 would hide a skipped second element.
  int flags[2] = {5, 5};
  bools.SetArrayStorage(flags);
  ParamList truth({"true", "0"});
  EXPECT_EQ(bools.GetArrayHolder()->ReadElements(&truth), 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  // The array is on the stack, and a parameter destroyed in server mode frees what is still
  // attached. Detaching first prevents a delete of stack memory.
  bools.GetArrayHolder()->DetachStorage();
}

TEST_F(Ownership, ReadingFailsWhenParametersRunOutOrNothingIsAttached) {
  Param array;
  array.SetArrayHolder(IntArrayOf(3));
  ParamList few({"1", "2"});
  EXPECT_EQ(array.GetArrayHolder()->ReadElements(&few), -1);  // no storage yet
  int storage[3] = {0, 0, 0};
  array.SetArrayStorage(storage);
  // The shape asks for three elements and the list holds no more than two, so the read fails
  // instead of leaving the third element silently unset.
  EXPECT_EQ(array.GetArrayHolder()->ReadElements(&few), -1);
  array.GetArrayHolder()->DetachStorage();

  Param user;  // user-type storage is refused by the basic form and vice versa
  ArrayHolder* holder = IntArrayOf(1, USER_TYPE);
  user.SetArrayHolder(holder);
  EXPECT_EQ(user.SetArrayStorage(storage), -1);
  Param basic;
  basic.SetArrayHolder(IntArrayOf(1));
  EXPECT_EQ(basic.SetArrayStorage(storage, nullptr, nullptr, nullptr), -1);
  Param notArray;
  notArray.SetType(XSD_INT);
  // A plain int parameter has neither an array holder nor a user-type holder, so both setters
  // refuse. A refused storage is not attached, which is why no detach follows.
  EXPECT_EQ(notArray.SetArrayStorage(storage), -1);
  EXPECT_EQ(notArray.SetUserType(storage, nullptr, nullptr), -1);
}

TEST_F(Ownership, BorrowedHoldersAreNeverDestroyedByTheParameter) {
  SetServerSide(true);
  ArrayHolder working;  // an input reader's reused holder
  working.SetElementType(XSD_STRING);
  working.AddDimension(2);
  {
    Param p;
    p.SetArrayHolder(&working, false);
    // The copy is made from a borrowed holder but must destroy its own one, so working is neither
    // shared nor freed when the two parameters go.
    Param copy(p);  // owns a holder of its own
    EXPECT_EQ(copy.GetElementCount(), 2);
    // Changing the type makes the parameter forget the holder. Because it was passed with false,
    // forgetting must not delete it, as the count of 2 read from working afterwards shows.
    p.SetType(XSD_UNKNOWN);
    EXPECT_EQ(p.GetArrayHolder(), nullptr);
  }
  EXPECT_EQ(working.GetElementCount(), 2);

  UserTypeHolder single;
  single.object = new Point{1, 1};
  single.deleteFunct = &DeletePoint;
  {
    Param p;
    // Borrowing the holder covers the object inside it too: deleteFunct is set and the mode is
    // server, yet the object outlives the parameter and the test deletes it.
    p.SetUserTypeHolder(&single, false);
  }
  EXPECT_EQ(Calls().deletedSingle, 0);
  delete static_cast<Point*>(single.object);
}

TEST_F(Ownership, ReplacingAUserTypeObjectFreesTheOldOneInAServer) {
  SetServerSide(true);
  Param p;
  p.SetUserTypeHolder(new UserTypeHolder());
  EXPECT_EQ(p.SetUserType(new Point{1, 1}, nullptr, &DeletePoint), 0);
  EXPECT_EQ(p.SetUserType(new Point{2, 2}, nullptr, &DeletePoint), 0);
  // The count is read while the second Point is still attached, so the one deletion is that of the
  // replaced object.
  EXPECT_EQ(Calls().deletedSingle, 1);
}

}  // namespace
