#pragma once

// The test classes of a folder are linked into the folder's one test program, which runs the class
// that its first argument names: the test's source file without its extension, as ctest calls the
// test. The arguments after it are QtTest's own. Each test source registers itself with one of the
// macros below in place of QTEST_MAIN, QTEST_GUILESS_MAIN or a main function of its own.

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <type_traits>

namespace testsupport {

// Runs one registered test as if it were a program of its own.
using TestEntry = int (*)(int argc, char** argv);

// Registers the entry of the test source sourceFile (__FILE__); the result initializes a static.
bool registerTest(const char* sourceFile, TestEntry entry);

// What QTEST_MAIN and QTEST_GUILESS_MAIN do in a program's main function.
template <typename Application, typename TestObject> int runTestObject(int argc, char** argv)
{
    if constexpr (requires { TestObject::initMain(); })
        TestObject::initMain();
    Application application(argc, argv);
    if constexpr (std::is_same_v<Application, QApplication>)
        application.setAttribute(Qt::AA_Use96Dpi, true);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace testsupport

#define MP_TEST_REGISTRATION_NAME(TestObject) mpRegistered_##TestObject

// A test class with a QApplication, as QTEST_MAIN.
#define MP_TEST(TestObject)                                                                                  \
    namespace {                                                                                              \
    const bool MP_TEST_REGISTRATION_NAME(TestObject)                                                         \
        = testsupport::registerTest(__FILE__, &testsupport::runTestObject<QApplication, TestObject>);        \
    }

// A test class with a QCoreApplication, as QTEST_GUILESS_MAIN.
#define MP_GUILESS_TEST(TestObject)                                                                          \
    namespace {                                                                                              \
    const bool MP_TEST_REGISTRATION_NAME(TestObject)                                                         \
        = testsupport::registerTest(__FILE__, &testsupport::runTestObject<QCoreApplication, TestObject>);    \
    }

// A test that is a plain program: entry is its main function, taking (int argc, char** argv).
#define MP_TEST_PROGRAM(entry)                                                                               \
    namespace {                                                                                              \
    const bool MP_TEST_REGISTRATION_NAME(entry) = testsupport::registerTest(__FILE__, &entry);               \
    }
