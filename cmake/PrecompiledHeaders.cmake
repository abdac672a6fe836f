# Precompiled headers shared across targets.
#
# Parsing Qt's headers costs each unit far more than compiling its own code. Targets that compile
# with the same definitions share one precompiled header, built once by the first target of its
# kind and reused by the rest (REUSE_FROM). Three kinds:
#   core    - the layers that need QtCore only, with QT_NO_CAST_FROM_ASCII;
#   widgets - every other layer, the program, the module and the benchmarks, also with
#             QT_NO_CAST_FROM_ASCII;
#   tests   - the test support library and every test program.
# A kind's header takes only Qt modules every target of that kind links, so that it never offers
# a class a target could not link. A unit still includes the classes it uses: the list below is a
# cache, not a substitute (configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that a
# unit stands alone). -Winvalid-pch reports a target whose definitions stopped matching its kind.

set(MP_PRECOMPILED_CORE
  <algorithm> <cmath> <functional> <memory> <optional> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QFileInfo> <QHash> <QList> <QObject> <QPointer>
  <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>)
set(MP_PRECOMPILED_WIDGETS ${MP_PRECOMPILED_CORE}
  <QAction> <QApplication> <QComboBox> <QCoreApplication> <QDialog> <QDir> <QEvent> <QFile>
  <QFrame> <QHBoxLayout> <QHeaderView> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QLocale> <QMenu>
  <QPainter> <QStyle> <QTableView> <QTextStream> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(MP_PRECOMPILED_TESTS ${MP_PRECOMPILED_WIDGETS}
  <QProcess> <QPushButton> <QSignalSpy> <QTemporaryDir> <QTest>)

if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
endif()

# Qt's test library defines the test's source and build folders for QFINDTESTDATA, which no test
# uses; they differ from folder to folder and would keep the tests from sharing one header.
# A test source compiles as part of its folder's batch (MP_TEST_BATCH_SIZE), where GCC takes it for
# a header and warns of each test class holding a helper of the source's anonymous namespace: a
# clash across units that cannot happen to a source compiled once.
# In RelWithDebInfo the tests' own code carries line tables only (-g1): a failing or crashing test
# still shows its file, line and function in a backtrace, for a fifth less compile time. The layers
# they test keep full debugging information; a Debug build gives the tests theirs too.
set(MP_TEST_COMPILE_OPTIONS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR -Wno-subobject-linkage
  $<$<CONFIG:RelWithDebInfo>:-g1>)

# Whether linking the libraries given brings in the named Qt module.
function(_mp_links_module out module)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending library)
    if(library STREQUAL module)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(library IN_LIST seen OR NOT TARGET ${library})
      continue()
    endif()
    list(APPEND seen ${library})
    get_target_property(aliased ${library} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    get_target_property(dependencies ${library} INTERFACE_LINK_LIBRARIES)
    if(dependencies)
      list(APPEND pending ${dependencies})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# mp_share_precompiled_headers(target LIBS ...)
# Gives the target the precompiled header of its kind, told by the libraries it links: the
# first target of a kind builds it, the others reuse that one.
function(mp_share_precompiled_headers target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  _mp_links_module(tests Qt6::Test ${ARG_LIBS})
  _mp_links_module(widgets Qt6::Widgets ${ARG_LIBS})
  if(tests)
    set(kind TESTS)
  elseif(widgets)
    set(kind WIDGETS)
  else()
    set(kind CORE)
  endif()
  get_property(owner GLOBAL PROPERTY MP_PRECOMPILED_${kind}_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${MP_PRECOMPILED_${kind}})
    set_property(GLOBAL PROPERTY MP_PRECOMPILED_${kind}_OWNER ${target})
  endif()
endfunction()
