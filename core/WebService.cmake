# The web-service client of LumoraCore: the service addresses (settings of the build) and the
# libraries it needs. Included by core/CMakeLists.txt.
#
# Each address is the base to which a script name is appended ("check_update.php?", "user.php?"). At
# run time the environment variables LUMORA_REST_API_BASE and LUMORA_STATS_API_BASE, when set and not
# empty, replace them (tests and demos point the library at the local service in tools/webservice).
set(RestApiBase "http://api.lumora.example.com/restapi/" CACHE STRING
    "Address of the REST API of the web service (ends in /restapi/)")
set(StatsApiBase "http://stats.lumora.example.com/api/" CACHE STRING
    "Address of the statistics API of the web service (ends in /api/)")

if(NOT RestApiBase MATCHES "^https?://[^\"\\\\ ]+/restapi/$")
    message(FATAL_ERROR "RestApiBase must be an http(s) address ending in /restapi/")
endif()
if(NOT StatsApiBase MATCHES "^https?://[^\"\\\\ ]+/api/$")
    message(FATAL_ERROR "StatsApiBase must be an http(s) address ending in /api/")
endif()

# Stall limits: a transfer that receives no byte for this many seconds (or cannot connect within
# them) fails like any other failed transfer. At run time the environment variable
# LUMORA_STALL_LIMIT_SECONDS can lower every limit (tests do), never raise it.
set(LUMORA_DOWNLOAD_STALL_SECONDS 30 CACHE STRING "Seconds without data after which a build download fails")
set(LUMORA_CHECK_STALL_SECONDS 15 CACHE STRING "Seconds without data after which the update check fails")
set(LUMORA_REPORT_STALL_SECONDS 30 CACHE STRING
    "Seconds without data after which a report or another request of the web client fails")
foreach(_limit LUMORA_DOWNLOAD_STALL_SECONDS LUMORA_CHECK_STALL_SECONDS LUMORA_REPORT_STALL_SECONDS)
    if(NOT ${_limit} MATCHES "^[1-9][0-9]?[0-9]?[0-9]?$")
        message(FATAL_ERROR "${_limit} must be a number of seconds from 1 to 9999")
    endif()
endforeach()

# The publisher whose signature an installer must carry before installUpdate starts it: its
# certificate's subject name (as Windows shows it, e.g. "Lumora Technology Co., Ltd.") or its SHA-1
# thumbprint (40 hexadecimal digits). Empty: any installer whose signature the system trusts.
set(LUMORA_INSTALLER_PUBLISHER "" CACHE STRING
    "Subject name or SHA-1 thumbprint of the certificate that must sign the installer (empty: any trusted one)")
if(LUMORA_INSTALLER_PUBLISHER MATCHES "[\"\\\\]")
    message(FATAL_ERROR "LUMORA_INSTALLER_PUBLISHER must not contain a quote or a backslash")
endif()

target_compile_definitions(lumoracore_static
    PRIVATE LUMORA_REST_API_BASE="${RestApiBase}" LUMORA_STATS_API_BASE="${StatsApiBase}"
            LUMORA_DOWNLOAD_STALL_SECONDS=${LUMORA_DOWNLOAD_STALL_SECONDS}
            LUMORA_CHECK_STALL_SECONDS=${LUMORA_CHECK_STALL_SECONDS}
            LUMORA_REPORT_STALL_SECONDS=${LUMORA_REPORT_STALL_SECONDS}
            LUMORA_INSTALLER_PUBLISHER="${LUMORA_INSTALLER_PUBLISHER}")
target_link_libraries(lumoracore_static PUBLIC dep_curl wintrust crypt32 psapi shell32 shlwapi)
