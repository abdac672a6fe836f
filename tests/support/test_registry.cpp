#include "test_registry.h"

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {
namespace {

// Built on first use: registrations run from the statics of other units, in no set order.
std::map<std::string, TestEntry, std::less<>>& registry()
{
    static std::map<std::string, TestEntry, std::less<>> tests;
    return tests;
}

std::string testName(std::string_view sourceFile)
{
    const auto slash = sourceFile.find_last_of('/');
    if (slash != std::string_view::npos)
        sourceFile.remove_prefix(slash + 1);
    return std::string(sourceFile.substr(0, sourceFile.find('.')));
}

} // namespace

bool registerTest(const char* sourceFile, TestEntry entry)
{
    const auto [position, added] = registry().emplace(testName(sourceFile), entry);
    if (!added)
        std::fprintf(stderr, "two tests named %s in one program\n", position->first.c_str());
    return added;
}

} // namespace testsupport

int main(int argc, char** argv)
{
    const auto& tests = testsupport::registry();
    const auto test = argc > 1 ? tests.find(std::string_view(argv[1])) : tests.end();
    if (test == tests.end()) {
        std::fprintf(stderr, "Usage: %s TEST [QtTest arguments]\nTests:\n", argv[0]);
        for (const auto& [name, entry] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The test sees the program's name followed by its own arguments.
    std::vector<char*> arguments { argv[0] };
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return test->second(argc - 1, arguments.data());
}
