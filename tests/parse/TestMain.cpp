// Test entry: the XML library is initialized once per process, as the engine
// start does, and parameters own their values as on the server side.
#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>

#include "engine/soap/ServerSide.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  xercesc::XMLPlatformUtils::Initialize();
  SetServerSide(true);
  int result = RUN_ALL_TESTS();
  xercesc::XMLPlatformUtils::Terminate();
  return result;
}
