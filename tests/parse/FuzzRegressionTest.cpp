// Every input of the deserializer's fuzz corpus (tests/fuzz/corpus; inputs
// that once crashed are added there) parsed and read back under the
// sanitizers of the normal test build.
#include <dirent.h>

#include <fstream>
#include <sstream>

#include "tests/parse/RequestFixture.h"

namespace {

// Reads each corpus file back in three ways, with no expected values beyond a non-empty corpus.
// Pass 0 takes single parameters, pass 1 string and int arrays, and pass 2 objects and object
// arrays built through the Item callbacks. Those callbacks nest: reading one Item asks for
// another, with the shared depth counter limiting the chain. DeleteItem later frees it.
struct Item {
  VelaString s;
  Item* inner = nullptr;
};
// Frees each element's inner chain before the element itself; the null check ends the recursion
// and also accepts a read that gave no object.
void DeleteItem(void* o, bool array, int n) {
  Item* items = static_cast<Item*>(o);
  if (items == nullptr) return;
  for (int i = 0; i < (array ? n : 1); ++i) DeleteItem(items[i].inner, false, 0);
  if (array) delete[] items;
  else delete items;
}
void* NewItem(bool array, int n) { return array ? static_cast<void*>(new Item[n]) : new Item; }
int SizeOfItem() { return sizeof(Item); }
int depth = 0;
// With depth at 0, up to five Items nest: those read at depths 0 to 3 ask for an inner one, the
// one at 4 does not.
int DeserializeItem(void* o, IWrapperSoapDeSerializer* d) {
  Item* item = static_cast<Item*>(o);
  const VelaChar* s = d->GetString();
  if (s) item->s = s;
  if (depth < 4) {
    ++depth;
    item->inner = static_cast<Item*>(d->GetObject(DeserializeItem, NewItem, DeleteItem, "", ""));
    --depth;
  }
  return 0;
}

std::vector<std::string> CorpusFiles() {
  std::string dir = std::string(VELA_PARSE_FIXTURES) + "/../../fuzz/corpus/fuzz_soap_deserializer";
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') files.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  return files;
}

}  // namespace

TEST_F(DeserializerTest, FuzzCorpusReadsWithoutFault) {
  std::vector<std::string> files = CorpusFiles();
  // A directory that cannot be opened gives an empty list, which would otherwise pass without
  // reading anything.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    for (int pass = 0; pass < 3; ++pass) {
      if (Parse(body.str(), pass == 1 ? 7 : 1u << 30) != 0) continue;
      deser_.GetMethodName();
      // The typed getters start over after the last parameter, so a fixed count ends the loop.
      for (int i = 0; i < 40; ++i) {
        if (pass == 0) {
          IParam* p = deser_.GetParam();
          if (!p) break;
          p->GetInt();
          p->GetString();
          p->GetDateTime();
        } else if (pass == 1) {
          int n = deser_.GetArraySize();
          if (n > 0) {
            ArrayRecord r = {new VelaString[n], n};
            if (deser_.GetArray(&r, XSD_STRING) == 0) delete[] static_cast<VelaString*>(r.pElements);
          }
          ArrayRecord ints = deser_.GetArray(XSD_INT);
          delete[] static_cast<int*>(ints.pElements);
        } else {
          depth = 0;
          DeleteItem(deser_.GetObject(DeserializeItem, NewItem, DeleteItem, "", ""), false, 0);
          ArrayRecord items = deser_.GetArray(DeserializeItem, NewItem, DeleteItem, SizeOfItem, "", "");
          DeleteItem(items.pElements, true, items.nCount);
        }
      }
    }
  }
}
