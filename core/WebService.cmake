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

target_compile_definitions(lumoracore_static
    PRIVATE LUMORA_REST_API_BASE="${RestApiBase}" LUMORA_STATS_API_BASE="${StatsApiBase}")
target_link_libraries(lumoracore_static PUBLIC dep_curl wintrust crypt32 psapi shell32 shlwapi)
