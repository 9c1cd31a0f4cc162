# One package = one static library built from the .cpp files of its folder,
# plus one GoogleTest executable "<name>_tests" from its tests/ folder.
#
#   fumo_package(NAME taskpool DEPS runtime [SYSTEM_DEPS ...] [TEST_DEPS ...]
#                [TEST_PROPERTIES <ctest property> <value> ...]
#                [TEST_PROPERTIES_FOR <gtest filter>])
#
# TEST_PROPERTIES_FOR narrows the properties to the tests the filter names: a lock that
# one test needs then holds back only that test.
#
# Sources are globbed so that adding a file needs no CMake edit; CONFIGURE_DEPENDS
# makes the build notice new files.
function(fumo_package)
  cmake_parse_arguments(PKG "" "NAME;TEST_PROPERTIES_FOR" "DEPS;SYSTEM_DEPS;TEST_DEPS;TEST_PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${PKG_NAME} STATIC ${sources})
    target_include_directories(${PKG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${PKG_NAME} PUBLIC ${PKG_DEPS} ${PKG_SYSTEM_DEPS})
  else()
    add_library(${PKG_NAME} INTERFACE)
    target_include_directories(${PKG_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${PKG_NAME} INTERFACE ${PKG_DEPS} ${PKG_SYSTEM_DEPS})
  endif()

  set_property(GLOBAL APPEND PROPERTY FUMO_LIBRARIES ${PKG_NAME})

  if(FUMO_BUILD_TESTS)
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(test_sources)
      add_executable(${PKG_NAME}_tests ${test_sources})
      target_link_libraries(${PKG_NAME}_tests PRIVATE ${PKG_NAME} ${PKG_TEST_DEPS} testsupport GTest::gtest GTest::gtest_main)
      target_compile_definitions(${PKG_NAME}_tests PRIVATE
        FUMO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      if(PKG_TEST_PROPERTIES_FOR)
        gtest_discover_tests(${PKG_NAME}_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "${PKG_TEST_PROPERTIES_FOR}"
                             PROPERTIES TIMEOUT 300 ${PKG_TEST_PROPERTIES})
        gtest_discover_tests(${PKG_NAME}_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-${PKG_TEST_PROPERTIES_FOR}"
                             PROPERTIES TIMEOUT 300)
      else()
        gtest_discover_tests(${PKG_NAME}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${PKG_TEST_PROPERTIES})
      endif()
    endif()
  endif()
endfunction()
