# Code signatures. The programs check them with OpenSSL only in a module they carry and load at
# the first check (signature_check.hpp), so that no launch loads the crypto library; signing is
# cv_platform_signing, which only the packaging tool and tests link.
find_package(OpenSSL REQUIRED)
include(EmbedBlob)

add_library(cv_signature_check MODULE ${CMAKE_CURRENT_LIST_DIR}/signature_check/check.cpp)
target_include_directories(cv_signature_check PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(cv_signature_check PRIVATE OpenSSL::Crypto)
# Its entry is all it gives; stripped, as every program that checks signatures carries it. Its
# soname is signature_check_name (signature_check.hpp), by which the programs find it loaded.
set(entry_only ${CMAKE_CURRENT_LIST_DIR}/signature_check/exports.map)
target_link_options(cv_signature_check PRIVATE -Wl,--version-script=${entry_only} -Wl,-z,defs -s
                    -Wl,-soname,cv-signature-check)
set_target_properties(cv_signature_check PROPERTIES LINK_DEPENDS ${entry_only})

embed_blob(OUTPUT signature_check_module.cpp
           FUNCTION platform::detail::signature_check_module
           FILE $<TARGET_FILE:cv_signature_check>)
target_sources(cv_platform PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/signature_check_module.cpp)
add_dependencies(cv_platform cv_signature_check)

add_library(cv_platform_signing STATIC ${CMAKE_CURRENT_LIST_DIR}/code_signing.cpp)
target_link_libraries(cv_platform_signing PUBLIC cv_platform PRIVATE OpenSSL::Crypto)
