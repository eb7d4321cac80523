// Reading user types through the functions a service library supplies:
// single objects, arrays of them, nesting, and structures sent untyped.
#include "tests/parse/RequestFixture.h"

namespace {

// Reads user types out of SOAP requests through callbacks like those a service library supplies,
// and checks values, ownership and the reading position. ParseOk parses a request. GetObject,
// GetArray or Deserialize then runs a deserialize function, which pulls its members from the same
// deserializer in call order. Nearly every test ends by reading a parameter placed after the
// value, so a read that stopped short or ran over shows as a wrong number. The factory callbacks
// count their calls in created and destroyed, which shows who allocated and who freed.
struct Point {
  VelaString label;
  int x = 0;
  float y = 0;
};

int created = 0;
int destroyed = 0;

// The getters run in the order the members stand in the element: label, x, y. A null label becomes
// "(none)", because a VelaString cannot be assigned from null. It returns 0 even when members are
// missing, so a short element still yields an object.
int DeserializePoint(void* object, IWrapperSoapDeSerializer* d) {
  Point* p = static_cast<Point*>(object);
  const VelaChar* label = d->GetString();
  p->label = label ? label : "(none)";
  p->x = d->GetInt();
  p->y = d->GetFloat();
  return 0;
}
// Counts calls, not objects: an array of 3 raises created by one. With array set and n above 0 the
// result must be freed with delete[], otherwise with delete.
void* NewPoint(bool array, int n) {
  ++created;
  if (array && n > 0) return new Point[n];
  return new Point;
}
// The array flag has to match the way the object was allocated, since it picks between delete[]
// and delete.
void DeletePoint(void* object, bool array, int) {
  ++destroyed;
  if (array) delete[] static_cast<Point*>(object);
  else delete static_cast<Point*>(object);
}
int SizeOfPoint() { return sizeof(Point); }

struct Segment {
  VelaString name;
  Point* from = nullptr;
  Point* to = nullptr;
};
// The nested GetObject calls run on the same deserializer while the segment is still being read,
// so from and to must follow name in the element. Either pointer stays null when its member is not
// a Point.
int DeserializeSegment(void* object, IWrapperSoapDeSerializer* d) {
  Segment* s = static_cast<Segment*>(object);
  const VelaChar* name = d->GetString();
  s->name = name ? name : "";
  s->from = static_cast<Point*>(d->GetObject(DeserializePoint, NewPoint, DeletePoint, "Point", "urn:t"));
  s->to = static_cast<Point*>(d->GetObject(DeserializePoint, NewPoint, DeletePoint, "Point", "urn:t"));
  return 0;
}
void* NewSegment(bool, int) { return new Segment; }
// A segment owns both of its points, so they go first. Deleting a null from or to does nothing.
void DeleteSegment(void* object, bool, int) {
  Segment* s = static_cast<Segment*>(object);
  delete s->from;
  delete s->to;
  delete s;
}

// The t prefix is declared on the element itself, while xsi comes from the envelope around it. The
// escaped label must come back as a&b.
const char* kPoint =
    "<p xmlns:t='urn:t' xsi:type='t:Point'><label>a&amp;b</label><x>3</x><y>1.5</y></p>";

class UserTypeTest : public DeserializerTest {
 protected:
  // The counters are globals shared by the tests of one process, so each test starts them again
  // from 0.
  void SetUp() override { created = destroyed = 0; }
};

}  // namespace

TEST_F(UserTypeTest, GetObjectFillsAnObjectTheCallerOwns) {
  ParseOk(Call("echoStruct", std::string(kPoint) + "<after>9</after>"));
  Point* p = static_cast<Point*>(deser_.GetObject(DeserializePoint, NewPoint, DeletePoint, "Point", "urn:t"));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("a&b", p->label);
  EXPECT_EQ(3, p->x);
  EXPECT_FLOAT_EQ(1.5f, p->y);
  // Getting 9 here shows that the object's reads ended exactly at the close of p.
  EXPECT_EQ(9, deser_.GetInt());
  deser_.Init();  // the parameters go; the object stays the caller's
  EXPECT_EQ(0, destroyed);
  delete p;
}

TEST_F(UserTypeTest, GetObjectOnAnotherTypeConsumesTheParameter) {
  ParseOk(Call("m", "<n xsi:type='xsd:int'>1</n><m>2</m>"));
  // An xsd:int is no Point: the result is null and NewPoint is not called, yet the cursor passes
  // n, so the next read gives 2 and not 1.
  EXPECT_EQ(nullptr, deser_.GetObject(DeserializePoint, NewPoint, DeletePoint, "Point", "urn:t"));
  EXPECT_EQ(0, created);
  EXPECT_EQ(2, deser_.GetInt());
}

// zeep and node-soap send structures typed only through the WSDL.
TEST_F(UserTypeTest, UntypedStructureReadsAsTheTypeTheServiceNames) {
  ParseOk(Call("echoStruct", "<inputStruct><label>u</label><x>-4</x><y>2</y></inputStruct>"));
  Point* p = static_cast<Point*>(deser_.GetObject(DeserializePoint, NewPoint, DeletePoint, "Point", "urn:t"));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("u", p->label);
  EXPECT_EQ(-4, p->x);
  delete p;
}

// A structure with fewer members than the function reads does not take
// the parameters after it; one with more members is skipped to its end.
TEST_F(UserTypeTest, ObjectReadsStayInsideTheirElement) {
  ParseOk(Call("m",
               "<p xmlns:t='urn:t' xsi:type='t:Point'><label>only</label></p><n>5</n>"
               "<q xmlns:t='urn:t' xsi:type='t:Point'><label>l</label><x>1</x><y>2</y><z>3</z></q><k>6</k>"));
  Point* p = static_cast<Point*>(deser_.GetObject(DeserializePoint, NewPoint, DeletePoint, "Point", "urn:t"));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("only", p->label);
  // With no x in the element, GetInt yields 0 instead of reaching out to n, which is still there
  // to be read as 5.
  EXPECT_EQ(0, p->x);
  EXPECT_EQ(5, deser_.GetInt());
  Point* q = static_cast<Point*>(deser_.GetObject(DeserializePoint, NewPoint, DeletePoint, "Point", "urn:t"));
  ASSERT_NE(nullptr, q);
  // DeserializePoint never asks for z, so its 3 must be skipped when q ends for this read to give
  // 6.
  EXPECT_EQ(6, deser_.GetInt());
  delete p;
  delete q;
}

TEST_F(UserTypeTest, NestedObjects) {
  ParseOk(Call("m",
               "<s xmlns:t='urn:t' xsi:type='t:Segment'><name>seg</name>"
               "<from xsi:type='t:Point'><label>f</label><x>1</x><y>0</y></from>"
               "<to xsi:type='t:Point'><label>t</label><x>2</x><y>0</y></to></s>"));
  Segment* s = static_cast<Segment*>(deser_.GetObject(DeserializeSegment, NewSegment, DeleteSegment, "Segment", ""));
  ASSERT_NE(nullptr, s);
  EXPECT_EQ("seg", s->name);
  ASSERT_TRUE(s->from && s->to);
  EXPECT_EQ("f", s->from->label);
  EXPECT_EQ(2, s->to->x);
  // Frees the two points along with the segment, all of which belong to the caller by now.
  DeleteSegment(s, false, 0);
}

TEST_F(UserTypeTest, ArrayOfObjects) {
  std::string items;
  for (int i = 0; i < 3; ++i)
    items += "<item xsi:type='t:Point'><label>p" + std::to_string(i) + "</label><x>" + std::to_string(i) +
             "</x><y>0</y></item>";
  // The same three items under a SOAP 1.1 arrayType, under SOAP 1.2 itemType and arraySize, and
  // with no array attributes, where the count of 3 can come only from the items. Each form
  // declares t, because the items use that prefix.
  const std::string forms[] = {
      "<a xmlns:t='urn:t' SOAP-ENC:arrayType='t:Point[3]'>" + items + "</a>",
      "<a xmlns:t='urn:t' enc12:itemType='t:Point' enc12:arraySize='3'>" + items + "</a>",
      "<a xmlns:t='urn:t'>" + items + "</a>",
  };
  for (const std::string& form : forms) {
    ParseOk(Call("echoStructArray", form + "<n>8</n>"));
    ArrayRecord r = deser_.GetArray(DeserializePoint, NewPoint, DeletePoint, SizeOfPoint, "Point", "urn:t");
    ASSERT_EQ(3, r.nCount) << form;
    Point* p = static_cast<Point*>(r.pElements);
    EXPECT_EQ("p2", p[2].label);
    EXPECT_EQ(1, p[1].x);
    EXPECT_EQ(8, deser_.GetInt());
    // The elements came from NewPoint as one new Point[3], so the caller releases them with
    // delete[].
    delete[] p;
  }
  // The three forms above raised the counter, so it is cleared before checking that a string array
  // creates nothing.
  created = 0;
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:string[1]'><item>x</item></a>"));
  EXPECT_EQ(nullptr, deser_.GetArray(DeserializePoint, NewPoint, DeletePoint, SizeOfPoint, "Point", "urn:t").pElements);
  EXPECT_EQ(0, created);
}

// The path generated wrappers take: SetUserType on the parameter, then Deserialize.
TEST_F(UserTypeTest, SetUserTypeThenDeserializeHandsTheObjectOver) {
  ParseOk(Call("move", std::string(kPoint) + "<n>2</n>"));
  IParam* param = deser_.GetParam();
  ASSERT_NE(nullptr, param);
  Point* p = new Point;
  // The parameter gets an object that already exists, so no create function is passed, only the
  // ones to fill and delete it.
  ASSERT_EQ(0, param->SetUserType(p, DeserializePoint, DeletePoint));
  EXPECT_EQ(0, deser_.Deserialize(param, 0));
  EXPECT_EQ(3, p->x);
  EXPECT_EQ(2, deser_.GetInt());
  deser_.Init();
  EXPECT_EQ(0, destroyed);  // detached: the parameter no longer frees it
  delete p;
}

// A deserialize function that cannot fill its object (a member missing)
// makes Deserialize fail; the object is the caller's all the same, and
// reading goes on after the value.
TEST_F(UserTypeTest, DeserializeReportsAFailedDeserializeFunction) {
  ParseOk(Call("move", std::string(kPoint) + "<n>2</n>"));
  IParam* param = deser_.GetParam();
  ASSERT_NE(nullptr, param);
  Point* p = new Point;
  // The point has no member z, so SeekParam returns -1 and the lambda passes that on as its own
  // failure. It captures nothing, which lets it convert to a plain function pointer.
  ASSERT_EQ(0, param->SetUserType(p, [](void*, IWrapperSoapDeSerializer* d) { return d->SeekParam("z"); },
                                  DeletePoint));
  EXPECT_EQ(-1, deser_.Deserialize(param, 0));
  EXPECT_EQ(2, deser_.GetInt());
  deser_.Init();
  EXPECT_EQ(0, destroyed);
  delete p;
}

TEST_F(UserTypeTest, SeekParamFindsMembersAndParametersByName) {
  // The members stand in the reverse of the order they are sought in, so reading them in sequence
  // would give wrong values.
  ParseOk(Call("m", "<b>2</b><a xmlns:t='urn:t' xsi:type='t:Point'><y>1.5</y><x>3</x><label>l</label></a><c>4</c>"));
  // Outside a value: the method's parameters.
  ASSERT_EQ(0, deser_.SeekParam("c"));
  EXPECT_EQ(4, deser_.GetInt());
  ASSERT_EQ(0, deser_.SeekParam("b"));  // none after the cursor: the first of all
  EXPECT_EQ(2, deser_.GetInt());
  // The failed search must leave the cursor where reading b put it, because GetObject below
  // expects to find a next.
  EXPECT_EQ(-1, deser_.SeekParam("x"));  // a member, not a parameter
  auto byName = [](void* o, IWrapperSoapDeSerializer* d) -> int {
    Point* p = static_cast<Point*>(o);
    // Reading label leaves the cursor at the end of the value, so the search for x has to start
    // over from the first member, and the one for y again after that.
    if (d->SeekParam("label") == 0) p->label = d->GetString();
    if (d->SeekParam("x") == 0) p->x = d->GetInt();
    if (d->SeekParam("y") == 0) p->y = d->GetFloat();
    EXPECT_EQ(-1, d->SeekParam("c"));  // outside the value
    return 0;
  };
  Point* p = static_cast<Point*>(deser_.GetObject(byName, NewPoint, DeletePoint, "Point", "urn:t"));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("l", p->label);
  EXPECT_EQ(3, p->x);
  EXPECT_FLOAT_EQ(1.5f, p->y);
  EXPECT_EQ(4, deser_.GetInt());  // reading goes on after the value
  delete p;
}
