#pragma once
// The source and build trees this program was built from, for the tests, benchmarks and tools
// that read the shipped assets in place or write pictures beside the build. The paths are
// compiled into one generated file rather than onto every compile line, so that objects from
// two checkouts in different folders are the same and the compiler cache can share them.
namespace engine {

const char* BuildSourceDir();
const char* BuildBinaryDir();

}  // namespace engine
