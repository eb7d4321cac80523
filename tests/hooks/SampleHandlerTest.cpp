// The sample handler libraries through their exports, as the engine uses them.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <vela/common/PlainHandler.h>

namespace {

// Loads each sample handler library at run time, finds its create and destroy exports by name and
// takes one handler through its life cycle and option lookups. SetUp has to resolve both functions
// before the test body can run, and TearDown closes the library afterwards. The instance must be
// destroyed before that, because its code lives in the library.
class Hook : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    library = dlopen(GetParam(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    create = reinterpret_cast<VELA_GET_CLASS_INSTANCE_FUNCT>(dlsym(library, VELA_GET_CLASS_INSTANCE_NAME));
    destroy = reinterpret_cast<VELA_DESTROY_INSTANCE_FUNCT>(dlsym(library, VELA_DESTROY_INSTANCE_NAME));
    ASSERT_NE(nullptr, create);
    ASSERT_NE(nullptr, destroy);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when library may still be null.
    if (library) dlclose(library);
  }
  void* library = nullptr;
  VELA_GET_CLASS_INSTANCE_FUNCT create = nullptr;
  VELA_DESTROY_INSTANCE_FUNCT destroy = nullptr;
};

TEST_P(Hook, PlainHandlerWithOptions) {
  BasicHandler* instance = nullptr;
  ASSERT_EQ(SUCCESS, create(&instance));
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(PLAIN_HANDLER, instance->GetType());
  EXPECT_EQ(SUCCESS, instance->Init());
  EXPECT_EQ(SUCCESS, instance->Invoke(nullptr));  // without a message there is nothing to mark
  instance->OnFault(nullptr);
  EXPECT_EQ(SUCCESS, instance->Fini());

  PlainHandler* handler = static_cast<PlainHandler*>(instance);
  EXPECT_EQ("", handler->GetOption("colour")) << "no option list yet";
  HandlerOptionList options = {{"colour", "blue"}, {"Size", "2"}};
  handler->SetOptionList(&options);
  EXPECT_EQ("blue", handler->GetOption("colour"));
  EXPECT_EQ("2", handler->GetOption("Size"));
  EXPECT_EQ("", handler->GetOption("size")) << "names match exactly";
  EXPECT_EQ("", handler->GetOption("missing"));
  // A null list takes the handler back to having no options, so lookups give the empty string
  // again and do not fail.
  handler->SetOptionList(nullptr);
  EXPECT_EQ("", handler->GetOption("colour"));

  EXPECT_EQ(SUCCESS, destroy(instance));
  EXPECT_EQ(FAIL, destroy(nullptr));
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, Hook, ::testing::Values(HOOKONE_LIB, HOOKTWO_LIB));

}  // namespace
