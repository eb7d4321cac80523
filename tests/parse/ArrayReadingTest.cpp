// Reading arrays: the encodings real clients send, sizes and shapes, the
// storage rules of the three GetArray forms, and their failure paths.
#include "tests/parse/RequestFixture.h"

#include "engine/parse/ArrayTypeText.h"

namespace {

// Checks how array parameters are sized, shaped, converted and released, first on the type text
// alone and then on whole requests parsed through the fixture. One way to read is GetArraySize,
// then storage of that size from new[], then GetArray into it; the other is a single GetArray call
// that needs no size and returns its own storage. After a success the caller frees the elements as
// their real type, and after a failure the record holds null. StringItems supplies the numbered
// items s0, s1 and so on, by which the tests recognise positions.
std::string StringItems(int n, const char* type = " xsi:type='xsd:string'") {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string("<item") + type + ">s" + std::to_string(i) + "</item>";
  return s;
}

}  // namespace

// The last bracket group gives the dimensions and earlier empty pairs are counted as inner ranks,
// so xsd:string[][2] has one inner rank and dims {2}. Empty last brackets are valid but unsized,
// whereas [0] is a declared size of zero.
TEST(ArrayTypeText, ParsesTheFormsClientsSend) {
  struct Case {
    const char* text;
    bool ok;
    const char* prefix;
    const char* name;
    int innerRanks;
    bool sized;
    std::vector<int> dims;
  } cases[] = {
      {"xsd:string[3]", true, "xsd", "string", 0, true, {3}},
      {"xsd:int[2,3]", true, "xsd", "int", 0, true, {2, 3}},
      {"xsd:string[ 2 , 3 ]", true, "xsd", "string", 0, true, {2, 3}},
      {"xsd:string[][2]", true, "xsd", "string", 1, true, {2}},
      {"xsd:string[]", true, "xsd", "string", 0, false, {}},
      {"SOAP-ENC:Array[4]", true, "SOAP-ENC", "Array", 0, true, {4}},
      {"string[0]", true, "", "string", 0, true, {0}},
      {"xsd:string", false, "", "", 0, false, {}},
      {"xsd:string[3", false, "", "", 0, false, {}},
      {"xsd:string[a]", false, "", "", 0, false, {}},
      {"xsd:string[-1]", false, "", "", 0, false, {}},
      {"xsd:string[3,]", false, "", "", 0, false, {}},
      {"xsd:string[3]x", false, "", "", 0, false, {}},
  };
  for (const Case& c : cases) {
    ArrayTypeText t;
    EXPECT_EQ(c.ok, ParseArrayType(c.text, t)) << c.text;
    // A rejected text has no parts to compare.
    if (!c.ok) continue;
    EXPECT_EQ(c.prefix, t.prefix) << c.text;
    EXPECT_EQ(c.name, t.typeName) << c.text;
    EXPECT_EQ(c.innerRanks, t.innerRanks) << c.text;
    EXPECT_EQ(c.sized, t.sized) << c.text;
    EXPECT_EQ(c.dims, t.dims) << c.text;
  }
  std::vector<int> dims;
  EXPECT_TRUE(ParseArraySize("3", dims));
  EXPECT_EQ(std::vector<int>{3}, dims);
  // An arraySize separates its dimensions by blanks, not by commas as in arrayType, and blanks at
  // either end are allowed.
  EXPECT_TRUE(ParseArraySize(" 2 3 ", dims));
  EXPECT_EQ((std::vector<int>{2, 3}), dims);
  // The star is not a number and is refused here, although a request with arraySize='*' still
  // reads, as the next test shows.
  EXPECT_FALSE(ParseArraySize("*", dims));
  EXPECT_FALSE(ParseArraySize("x", dims));
  // 100000 times 100000 is 10000000000, more than a 32-bit int holds, so the result is -1 and not
  // a wrapped product.
  EXPECT_EQ(-1, ElementCount({100000, 100000}));
  EXPECT_EQ(6, ElementCount({2, 3}));
}

// The same three strings in every array encoding a client uses.
TEST_F(DeserializerTest, StringArrayInEveryEncoding) {
  // Some forms declare no usable size (empty brackets, a star, or no size at all); for those the 3
  // has to come from counting the items. Others leave the items untyped, so that the type comes
  // from the array or from the caller.
  const std::string forms[] = {
      "<a SOAP-ENC:arrayType='xsd:string[3]' xsi:type='SOAP-ENC:Array'>" + StringItems(3) + "</a>",
      "<a xsi:type='SOAP-ENC:Array' SOAP-ENC:arrayType='xsd:string[3]'>" + StringItems(3) + "</a>",
      "<a enc06:arrayType='xsd:string[3]'>" + StringItems(3, "") + "</a>",
      "<a enc12:arrayType='xsd:string[3]'>" + StringItems(3) + "</a>",
      "<a enc12:itemType='xsd:string' enc12:arraySize='3' xsi:type='enc12:Array'>" + StringItems(3) + "</a>",
      "<a enc12:itemType='xsd:string' enc12:arraySize='*'>" + StringItems(3) + "</a>",
      "<a SOAP-ENC:arrayType='xsd:string[]'>" + StringItems(3) + "</a>",
      "<a SOAP-ENC:arrayType='xsd:anyType[3]'>" + StringItems(3) + "</a>",
      "<a xsi:type='SOAP-ENC:Array'>" + StringItems(3) + "</a>",
      // Typed only through a WSDL: no array attributes at all.
      "<a>" + StringItems(3, "") + "</a>",
  };
  for (const std::string& form : forms) {
    ParseOk(Call("echoStringArray", form));
    ASSERT_EQ(3, deser_.GetArraySize()) << form;
    EXPECT_EQ(1, deser_.GetArrayDimensionCount());
    EXPECT_EQ(3, deser_.GetArrayDimension(0));
    ArrayRecord rec = {new VelaString[3], 3};
    ASSERT_EQ(0, deser_.GetArray(&rec, XSD_STRING)) << form;
    VelaString* s = static_cast<VelaString*>(rec.pElements);
    EXPECT_EQ("s0", s[0]);
    EXPECT_EQ("s2", s[2]);
    delete[] s;
    EXPECT_EQ(nullptr, deser_.GetParam()) << form;  // nothing left of the array
  }
}

// An array counts as one parameter: reading it steps past both items, so GetInt lands on n.
TEST_F(DeserializerTest, ArrayFollowedByMoreParametersKeepsTheirPlace) {
  ParseOk(Call("m",
               "<a SOAP-ENC:arrayType='xsd:int[2]'><item>1</item><item>2</item></a>"
               "<n xsi:type='xsd:int'>9</n>"));
  ArrayRecord rec = deser_.GetArray(XSD_INT);
  ASSERT_EQ(2, rec.nCount);
  EXPECT_EQ(2, static_cast<int*>(rec.pElements)[1]);
  delete[] static_cast<int*>(rec.pElements);
  EXPECT_EQ(9, deser_.GetInt());
}

TEST_F(DeserializerTest, NumericArraysConvertEachElement) {
  // Items without their own xsi:type are converted under the array's declared type and may stand
  // beside typed ones. The exponent form 3e2 has to give 300.
  ParseOk(Call("m",
               "<f SOAP-ENC:arrayType='xsd:float[3]'><item>1.5</item><item xsi:type='xsd:float'>-2</item>"
               "<item>3e2</item></f>"
               "<d SOAP-ENC:arrayType='xsd:double[2]'><item>0.25</item><item>1e-7</item></d>"
               "<b SOAP-ENC:arrayType='xsd:boolean[2]'><item>true</item><item>0</item></b>"));
  ArrayRecord f = deser_.GetArray(XSD_FLOAT);
  ASSERT_EQ(3, f.nCount);
  EXPECT_FLOAT_EQ(-2.0f, static_cast<float*>(f.pElements)[1]);
  EXPECT_FLOAT_EQ(300.0f, static_cast<float*>(f.pElements)[2]);
  delete[] static_cast<float*>(f.pElements);
  ArrayRecord d = deser_.GetArray(XSD_DOUBLE);
  ASSERT_EQ(2, d.nCount);
  EXPECT_DOUBLE_EQ(1e-7, static_cast<double*>(d.pElements)[1]);
  delete[] static_cast<double*>(d.pElements);
  // Boolean elements are stored as int, so they are both read and freed through int*; true and 0
  // become 1 and 0.
  ArrayRecord b = deser_.GetArray(XSD_BOOL);
  ASSERT_EQ(2, b.nCount);
  EXPECT_EQ(1, static_cast<int*>(b.pElements)[0]);
  EXPECT_EQ(0, static_cast<int*>(b.pElements)[1]);
  delete[] static_cast<int*>(b.pElements);
}

TEST_F(DeserializerTest, TwoDimensionalArrayExposesItsShape) {
  ParseOk(Call("echo2DStringArray", "<a SOAP-ENC:arrayType='xsd:string[2,3]'>" + StringItems(6) + "</a>"));
  // The size is the product of the dimensions, 2 * 3 = 6, and the elements come back as one flat
  // run in document order.
  ASSERT_EQ(6, deser_.GetArraySize());
  ASSERT_EQ(2, deser_.GetArrayDimensionCount());
  EXPECT_EQ(2, deser_.GetArrayDimension(0));
  EXPECT_EQ(3, deser_.GetArrayDimension(1));
  // An index past the last dimension gives 0.
  EXPECT_EQ(0, deser_.GetArrayDimension(2));
  ArrayRecord rec = {new VelaString[6], 6};
  ASSERT_EQ(0, deser_.GetArray(&rec, XSD_STRING));
  EXPECT_EQ("s5", static_cast<VelaString*>(rec.pElements)[5]);
  delete[] static_cast<VelaString*>(rec.pElements);
}

// PHP sends a two-dimensional array as an array of arrays.
TEST_F(DeserializerTest, ArrayOfEqualArraysReadsAsTwoDimensions) {
  auto row = [](const char* a, const char* b, const char* c) {
    return std::string("<item SOAP-ENC:arrayType='xsd:string[3]' xsi:type='SOAP-ENC:Array'>") +
           "<item xsi:type='xsd:string'>" + a + "</item><item xsi:type='xsd:string'>" + b +
           "</item><item xsi:type='xsd:string'>" + c + "</item></item>";
  };
  // The outer element may call its items arrays, string arrays or anyType, or declare nothing. In
  // all four cases the second dimension has to be found from the rows, since no outer form states
  // the 3.
  const std::string outers[] = {"SOAP-ENC:arrayType='SOAP-ENC:Array[2]'", "SOAP-ENC:arrayType='xsd:string[][2]'",
                                "SOAP-ENC:arrayType='xsd:anyType[2]'", ""};
  for (const std::string& outer : outers) {
    ParseOk(Call("echo2DStringArray", "<a " + outer + ">" + row("a", "b", "c") + row("d", "e", "f") + "</a>"));
    ASSERT_EQ(6, deser_.GetArraySize()) << outer;
    ASSERT_EQ(2, deser_.GetArrayDimensionCount());
    EXPECT_EQ(2, deser_.GetArrayDimension(0));
    EXPECT_EQ(3, deser_.GetArrayDimension(1));
    ArrayRecord rec = {new VelaString[6], 6};
    ASSERT_EQ(0, deser_.GetArray(&rec, XSD_STRING)) << outer;
    VelaString* s = static_cast<VelaString*>(rec.pElements);
    EXPECT_EQ("a", s[0]);
    // Rows follow each other in the flat result: row 1, column 0 is at 1 * 3 + 0 = 3.
    EXPECT_EQ("d", s[3]);
    EXPECT_EQ("f", s[5]);
    delete[] s;
  }
  // Rows of different lengths stay an array of two arrays.
  ParseOk(Call("echo2DStringArray", "<a SOAP-ENC:arrayType='SOAP-ENC:Array[2]'>" + row("a", "b", "c") +
                                        "<item SOAP-ENC:arrayType='xsd:string[1]'><item>x</item></item></a>"));
  // Rows of 3 and 1 make no rectangle, so only the two outer items are counted. These items are
  // arrays and cannot be read as strings, which is why GetArray fails and clears the record.
  EXPECT_EQ(2, deser_.GetArraySize());
  ArrayRecord rec = {new VelaString[2], 2};
  EXPECT_EQ(-1, deser_.GetArray(&rec, XSD_STRING));
  EXPECT_EQ(nullptr, rec.pElements);
}

TEST_F(DeserializerTest, EmptyAndMissingArrays) {
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:int[0]'/><b/><c>text</c>"));
  EXPECT_EQ(0, deser_.GetArraySize());
  ArrayRecord none = {nullptr, 0};
  EXPECT_EQ(0, deser_.GetArray(&none, XSD_INT));  // an empty array reads as empty
  EXPECT_EQ(0, none.nCount);
  // An empty element without type, and a nil one, read as empty arrays.
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:int[0]'/><b/><c>text</c><d xsi:nil='true'/>"));
  // With zero elements a null pointer is valid storage, and GetArray still has to be called to
  // move on to the next parameter.
  for (const char* name : {"a", "b"}) {
    EXPECT_EQ(0, deser_.GetArraySize()) << name;
    EXPECT_EQ(1, deser_.GetArrayDimensionCount()) << name;
    ArrayRecord empty = {nullptr, 0};
    EXPECT_EQ(0, deser_.GetArray(&empty, XSD_INT)) << name;
  }
  // Size 0 alone does not tell an empty array from something that is no array. The dimension count
  // does: 0 for the text in c, 1 for the nil element d.
  EXPECT_EQ(0, deser_.GetArraySize());  // c: text, not an array
  EXPECT_EQ(0, deser_.GetArrayDimensionCount());
  EXPECT_EQ(0, deser_.GetArraySize());  // d
  EXPECT_EQ(1, deser_.GetArrayDimensionCount());
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:int[0]'/><b/><c>text</c>"));
  // Steps over a, so that the next read is of b.
  deser_.GetParam();
  ArrayRecord b = deser_.GetArray(XSD_STRING);  // an empty untyped element
  EXPECT_EQ(nullptr, b.pElements);
  EXPECT_EQ(0, b.nCount);
  ArrayRecord c = deser_.GetArray(XSD_STRING);  // not an array
  EXPECT_EQ(nullptr, c.pElements);
  EXPECT_EQ(0, c.nCount);
}

// Failures release the caller's storage (ASan reports a leak otherwise).
TEST_F(DeserializerTest, FailedGetArrayReleasesTheCallersStorage) {
  // Without a preceding GetArraySize.
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:string[2]'>" + StringItems(2) + "</a>"));
  // The storage must come from new[] of the element type, because a failing GetArray frees it.
  // That is why no delete[] follows and the record is expected to be cleared.
  ArrayRecord rec = {new VelaString[2], 2};
  EXPECT_EQ(-1, deser_.GetArray(&rec, XSD_STRING));
  EXPECT_EQ(nullptr, rec.pElements);
  EXPECT_EQ(0, rec.nCount);

  // The message declares strings, the caller asks for ints.
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:string[2]'>" + StringItems(2) + "</a>"));
  ASSERT_EQ(2, deser_.GetArraySize());
  ArrayRecord ints = {new int[2], 2};
  // The type mismatch is found although the size was right, and the int storage is released like
  // the rest.
  EXPECT_EQ(-1, deser_.GetArray(&ints, XSD_INT));
  EXPECT_EQ(nullptr, ints.pElements);
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:string[2]'>" + StringItems(2) + "</a>"));
  // The form that allocates for itself refuses the same mismatch and returns null.
  EXPECT_EQ(nullptr, deser_.GetArray(XSD_INT).pElements);

  // Storage smaller than the array.
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:string[2]'>" + StringItems(2) + "</a>"));
  ASSERT_EQ(2, deser_.GetArraySize());
  // The count of 1 tells GetArray how much room there is; two strings would be written past the
  // end if it were not compared with the array.
  ArrayRecord small = {new VelaString[1], 1};
  EXPECT_EQ(-1, deser_.GetArray(&small, XSD_STRING));

  // A parameter that is not an array.
  ParseOk(Call("m", "<a>x</a>"));
  EXPECT_EQ(0, deser_.GetArraySize());
  // Storage is passed although the size came back as 0, to show that it is released on this path
  // as well.
  ArrayRecord one = {new VelaString[1], 1};
  EXPECT_EQ(-1, deser_.GetArray(&one, XSD_STRING));
}

// A declared size the message does not carry must not make anyone allocate it.
TEST_F(DeserializerTest, DeclaredSizeBeyondTheContentIsRefused) {
  // Two items are sent each time. The first size is merely too large, the second fits an int but
  // would ask for a huge allocation, and the product of the third overflows an int.
  const char* decls[] = {"xsd:string[5]", "xsd:string[2000000000]", "xsd:string[100000,100000]"};
  for (const char* decl : decls) {
    ParseOk(Call("m", std::string("<a SOAP-ENC:arrayType='") + decl + "'>" + StringItems(2) + "</a>"));
    EXPECT_EQ(-1, deser_.GetArraySize()) << decl;
    // Parsed again so that the single-call form meets the declaration without a GetArraySize
    // before it.
    ParseOk(Call("m", std::string("<a SOAP-ENC:arrayType='") + decl + "'>" + StringItems(2) + "</a>"));
    ArrayRecord r = deser_.GetArray(XSD_STRING);
    EXPECT_EQ(nullptr, r.pElements) << decl;
  }
  // Fewer declared than sent: the declared ones are read, the rest skipped.
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:string[1]'>" + StringItems(2) + "</a><n>4</n>"));
  ArrayRecord r = deser_.GetArray(XSD_STRING);
  ASSERT_EQ(1, r.nCount);
  delete[] static_cast<VelaString*>(r.pElements);
  EXPECT_EQ(4, deser_.GetInt());
}

TEST_F(DeserializerTest, TwoArraysKeepTheirOwnDimensions) {
  // The items of a hold text such as s0, so only its shape and the return code are checked. What
  // matters is that b then reports one dimension and not the two of a.
  ParseOk(Call("m", "<a SOAP-ENC:arrayType='xsd:int[2,3]'>" + StringItems(6, "") + "</a>" +
                        "<b SOAP-ENC:arrayType='xsd:int[1]'><item>7</item></b>"));
  EXPECT_EQ(6, deser_.GetArraySize());
  ArrayRecord a = {new int[6], 6};
  ASSERT_EQ(0, deser_.GetArray(&a, XSD_INT));
  delete[] static_cast<int*>(a.pElements);
  EXPECT_EQ(1, deser_.GetArraySize());
  EXPECT_EQ(1, deser_.GetArrayDimensionCount());
  ArrayRecord b = {new int[1], 1};
  ASSERT_EQ(0, deser_.GetArray(&b, XSD_INT));
  EXPECT_EQ(7, static_cast<int*>(b.pElements)[0]);
  delete[] static_cast<int*>(b.pElements);
}
