# Helpers shared by every target of the tree.

set(VQ_BIN ${CMAKE_BINARY_DIR}/bin)

# A DLL of the tree. NAME_BUILD is defined while it is compiled so that its
# header exports what it declares (see include/bapi.h).
function(vq_library NAME)
  cmake_parse_arguments(A "" "OUTPUT_NAME;DEF" "SOURCES;LIBS;PRIVATE_LIBS;DEFS" ${ARGN})
  add_library(${NAME} SHARED ${A_SOURCES})
  target_compile_definitions(${NAME} PRIVATE ${NAME}_BUILD ${A_DEFS})
  if(A_LIBS)
    target_link_libraries(${NAME} PUBLIC ${A_LIBS})
  endif()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${NAME} PRIVATE ${A_PRIVATE_LIBS})
  endif()
  set_target_properties(${NAME} PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
  if(A_OUTPUT_NAME)
    set_target_properties(${NAME} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_DEF)
    target_sources(${NAME} PRIVATE ${A_DEF})
  endif()
endfunction()

# A GoogleTest executable run by CTest under Wine from the bin folder.
function(vq_test NAME)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;LIBS;DEFS" ${ARGN})
  add_executable(${NAME} ${A_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${A_LIBS} vq_gtest_main)
  if(A_DEFS)
    target_compile_definitions(${NAME} PRIVATE ${A_DEFS})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_test(NAME ${NAME} COMMAND ${NAME} --gtest_brief=1 WORKING_DIRECTORY ${VQ_BIN})
  set_tests_properties(${NAME} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT VQ_EXPECT_GTEST=1)
endfunction()

# Resources are written in UTF-8; windres reads them as code page 932, so
# they are converted before compiling (tools/rc932.py).
function(vq_resources TARGET RC)
  get_filename_component(rcname ${RC} NAME_WE)
  get_filename_component(rcdir ${RC} DIRECTORY)
  if(NOT IS_ABSOLUTE "${rcdir}")
    set(rcdir ${CMAKE_CURRENT_SOURCE_DIR}/${rcdir})
    set(RC ${CMAKE_CURRENT_SOURCE_DIR}/${RC})
  endif()
  # per target: several targets of one folder may compile the same script
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.${rcname}.cp932.rc)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.${rcname}.res.o)
  file(GLOB_RECURSE deps CONFIGURE_DEPENDS ${rcdir}/*.h ${rcdir}/*.ico ${rcdir}/*.bmp ${rcdir}/*.cur ${rcdir}/*.bin)
  set(incflags -I${rcdir} -I${CMAKE_SOURCE_DIR}/include)
  # built-in frame sets the script includes (vq_frame_resource)
  get_property(frameres GLOBAL PROPERTY VQ_RES_FRAMERES_${rcname})
  foreach(fr ${frameres})
    get_property(frdir GLOBAL PROPERTY VQ_FRAMERES_DIR_${fr})
    list(APPEND incflags -I${frdir})
    list(APPEND deps ${frdir}/FrameRes.rc)
    add_dependencies(${TARGET} ${fr})
  endforeach()
  add_custom_command(OUTPUT ${obj}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/rc932.py ${RC} ${out}
    COMMAND ${CMAKE_RC_COMPILER} -c 932 ${incflags} -i ${out} -o ${obj}
    DEPENDS ${RC} ${deps} ${CMAKE_SOURCE_DIR}/tools/rc932.py
    COMMENT "Resources ${rcname}.rc (code page 932)")
  target_sources(${TARGET} PRIVATE ${obj})
endfunction()

# Code that a conversion runs for every figure (the figure tree, the record
# stream, the drawing's conversions and the small-block heap) is compiled
# for speed; the rest of the tree keeps the build's level, quicker to build.
# The processor's SSE instructions are allowed there for the hints that ask
# for memory ahead of a walk; arithmetic stays on the x87 unit as everywhere
# else.
function(vq_fast_code NAME)
  target_compile_options(${NAME} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O2> -msse)
endfunction()

# A platform layer DLL made of every .cpp file of the calling folder.
# LIBS names other layers of the tree (linked when they exist) and system
# libraries; FAST compiles it for speed (vq_fast_code). A folder without
# sources yet builds nothing.
function(vq_platform_library NAME)
  cmake_parse_arguments(A "FAST" "" "LIBS;SYSLIBS;DEFS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    return()
  endif()
  set(libs)
  foreach(l ${A_LIBS})
    list(APPEND libs $<TARGET_NAME_IF_EXISTS:${l}>)
  endforeach()
  vq_library(${NAME} SOURCES ${srcs} LIBS ${libs} ${A_SYSLIBS} DEFS ${A_DEFS})
  target_include_directories(${NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_FAST)
    vq_fast_code(${NAME})
  endif()
endfunction()

# One test executable per *_test.cpp of the calling folder, named after its
# file; OUTVAR receives the names. PROGRAM links the program's code whole,
# with its resources; a <name>.rc beside a test is compiled into it.
function(vq_tests_per_file OUTVAR)
  cmake_parse_arguments(A "PROGRAM" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(libs ${A_LIBS})
  if(A_PROGRAM)
    list(APPEND libs -Wl,--whole-archive vqcore -Wl,--no-whole-archive)
  endif()
  set(names)
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    vq_test(${name} SOURCES ${src} LIBS ${libs} TIMEOUT ${A_TIMEOUT})
    if(A_PROGRAM)
      vq_resources(${name} ${CMAKE_SOURCE_DIR}/VQConverter/res/VQConverter.rc)
    elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.rc)
      vq_resources(${name} ${name}.rc)
    endif()
    list(APPEND names ${name})
  endforeach()
  set(${OUTVAR} ${names} PARENT_SCOPE)
endfunction()

# A built-in frame set made at build time. The build machine's compiler
# builds the generator (tools/framegen) from the frame-set format and the
# table SOURCES, and the generator writes FrameData.bin, the button bitmaps
# and FrameRes.rc into the build folder; the bitmaps that the module's
# SCRIPTS define by number keep their ids. A resource script of a module
# includes "FrameRes.rc" once the global property names the set for it:
#   vq_frame_resource(vq_mainframe SOURCES res/framedata/MainFrameSet.cpp
#                     SCRIPTS res/VQConverter.rc)
#   set_property(GLOBAL APPEND PROPERTY VQ_RES_FRAMERES_<script name> vq_mainframe)
function(vq_frame_resource NAME)
  cmake_parse_arguments(A "" "" "SOURCES;SCRIPTS" ${ARGN})
  find_program(VQ_HOST_CXX NAMES g++ c++ clang++)
  if(NOT VQ_HOST_CXX)
    message(FATAL_ERROR "The frame sets need a C++ compiler of the build machine (g++).")
  endif()
  set(fmt ${CMAKE_SOURCE_DIR}/VQConverter/frames/format)
  set(gen ${CMAKE_SOURCE_DIR}/tools/framegen)
  set(out ${CMAKE_BINARY_DIR}/frameres/${NAME})
  set(exe ${CMAKE_BINARY_DIR}/frameres/${NAME}-framegen)
  set(srcs)
  set(incs -I${fmt} -I${gen})
  set(deps ${fmt}/BFR_FrameFormat.cpp ${fmt}/BFR_FrameFormat.h ${gen}/framegen.cpp ${gen}/BFR_FrameGen.h)
  foreach(src ${A_SOURCES})
    if(NOT IS_ABSOLUTE "${src}")
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    get_filename_component(srcdir ${src} DIRECTORY)
    file(GLOB hdrs CONFIGURE_DEPENDS ${srcdir}/*.h)
    list(APPEND srcs ${src})
    list(APPEND incs -I${srcdir})
    list(APPEND deps ${src} ${hdrs})
  endforeach()
  set(scripts)
  foreach(rc ${A_SCRIPTS})
    if(NOT IS_ABSOLUTE "${rc}")
      set(rc ${CMAKE_CURRENT_SOURCE_DIR}/${rc})
    endif()
    list(APPEND scripts ${rc})
  endforeach()
  file(MAKE_DIRECTORY ${out})
  add_custom_command(OUTPUT ${exe}
    COMMAND ${VQ_HOST_CXX} -std=c++20 -O1 -finput-charset=UTF-8 -fexec-charset=CP932 ${incs}
            ${fmt}/BFR_FrameFormat.cpp ${gen}/framegen.cpp ${srcs} -o ${exe}
    DEPENDS ${deps}
    COMMENT "Frame-set generator ${NAME}")
  add_custom_command(OUTPUT ${out}/FrameRes.rc ${out}/FrameData.bin
    COMMAND ${exe} ${out} ${scripts}
    DEPENDS ${exe} ${scripts}
    COMMENT "Built-in frame set ${NAME}")
  add_custom_target(${NAME} DEPENDS ${out}/FrameRes.rc)
  set_property(GLOBAL PROPERTY VQ_FRAMERES_DIR_${NAME} ${out})
endfunction()
