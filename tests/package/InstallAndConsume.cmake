# Installs a build tree into a fresh prefix, checks what the prefix holds, builds the consumer of
# tests/package/consumer against the installed package with the same toolchain and, when an emulator
# is given, runs the consumer from the install's bin folder, beside the installed DLLs.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DTOOLCHAIN=... -DGENERATOR=...
#         [-DEMULATOR=...] [-DRUNTIME_DLLS=a.dll;b.dll] -P InstallAndConsume.cmake
foreach(var BUILD_DIR WORK_DIR CONSUMER_DIR TOOLCHAIN GENERATOR)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "${var} is not given")
    endif()
endforeach()

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${output}")
    endif()
    set(run_output "${output}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The programs and DLLs in bin/ (with the C++ runtime where the target needs it), nothing else: no test
# program, no tool.
set(expected_bin LumoraBugReport.exe LumoraCore.dll LumoraUpdate.exe TesselUI.dll)
foreach(dll ${RUNTIME_DLLS})
    get_filename_component(name ${dll} NAME)
    list(APPEND expected_bin ${name})
endforeach()
list(SORT expected_bin)
file(GLOB installed_bin RELATIVE ${prefix}/bin ${prefix}/bin/*)
list(SORT installed_bin)
if(NOT installed_bin STREQUAL expected_bin)
    message(FATAL_ERROR "bin/ holds [${installed_bin}], expected [${expected_bin}]")
endif()
# The import libraries and the jsoncpp of QnClientAPI.h: no static library of ours.
file(GLOB installed_lib RELATIVE ${prefix}/lib ${prefix}/lib/*.a)
list(SORT installed_lib)
if(NOT installed_lib STREQUAL "libLumoraCore.dll.a;libTesselUI.dll.a;libjsoncpp.a")
    message(FATAL_ERROR "lib/ holds [${installed_lib}], expected the two import libraries and jsoncpp")
endif()
foreach(file include/tesselui/TesselUI.h include/lumora/LumoraCore.h include/json/value.h
             lib/cmake/Lumora/LumoraConfig.cmake
             lib/cmake/Lumora/LumoraConfigVersion.cmake lib/cmake/Lumora/LumoraTargets.cmake)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "${file} is not installed")
    endif()
endforeach()

# The toolchain searches packages only below its find roots; MINGW_DEPS_PREFIX adds the prefix to them.
run("configuring the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DMINGW_DEPS_PREFIX=${prefix} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_BUILD_TYPE=Release)
run("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)

if(EMULATOR)
    file(COPY ${WORK_DIR}/consumer/lumora_consumer.exe DESTINATION ${prefix}/bin)
    run("running the consumer" ${EMULATOR} ${prefix}/bin/lumora_consumer.exe)
    if(NOT run_output MATCHES "MatchString ok, ztexception caught")
        message(FATAL_ERROR "the consumer said: ${run_output}")
    endif()
    message(STATUS "consumer: ${run_output}")
endif()
