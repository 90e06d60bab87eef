# The publisher's certificate and key, checked when the build folder is configured: a mistake
# there would otherwise show only after compiling, as a make error, a passphrase prompt in the
# middle of the build or an OpenSSL message, or not at all, as a package that every shell refuses.

# signing_inputs_check(<certificate variable> <key variable> <publisher variable>)
# Stops the configuration with a message that says what is wrong and what to do when the files
# that the two variables name cannot sign a package that the shells built for the publisher take.
# Nothing when neither is set. Re-run when either file changes.
function(signing_inputs_check certificate_var key_var publisher_var)
    set(certificate "${${certificate_var}}")
    set(key "${${key_var}}")
    if(certificate STREQUAL "" AND key STREQUAL "")
        return()
    endif()
    if(certificate STREQUAL "" OR key STREQUAL "")
        message(FATAL_ERROR
            "Only one of ${certificate_var} and ${key_var} is set. Signing the setup package "
            "takes both: the publisher's PEM code-signing certificate and its private key. Set "
            "both, or neither for an unsigned package (which no shell takes as an update).")
    endif()
    find_program(SIGNING_OPENSSL openssl)
    if(NOT SIGNING_OPENSSL)
        message(FATAL_ERROR
            "openssl is needed to check ${certificate_var} and ${key_var}, and was not found. "
            "Install it (Debian: the package openssl; scripts/deps installs it).")
    endif()
    _signing_file_text(certificate_text ${certificate_var} "certificate")
    _signing_file_text(key_text ${key_var} "private key")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${certificate} ${key})

    _signing_openssl(subject rc x509 -inform PEM -in ${certificate} -noout -subject
                     -nameopt multiline,-esc_msb,utf8)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR
            "${certificate_var}: ${certificate} holds no PEM certificate. Give the publisher's "
            "certificate as PEM text (\"-----BEGIN CERTIFICATE-----\"), followed by the "
            "intermediate authorities; one in DER form converts with\n"
            "  openssl x509 -inform DER -in <file> -out <file>.pem")
    endif()
    if(key_text MATCHES "-----BEGIN ENCRYPTED PRIVATE KEY-----|Proc-Type: *4, *ENCRYPTED")
        message(FATAL_ERROR
            "${key_var}: ${key} is protected by a passphrase, which the build cannot ask for: "
            "it signs unattended. Write the key without its passphrase to a file that only the "
            "user who makes releases can read, and give that file:\n"
            "  (umask 077; openssl pkey -in ${key} -out <new file>)\n"
            "which asks for the passphrase once.")
    endif()
    # -passin: never a prompt, whatever the key turns out to be.
    _signing_openssl(key_public rc pkey -inform PEM -in ${key} -pubout -passin pass:)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR
            "${key_var}: ${key} holds no PEM private key. Give the certificate's private key as "
            "PEM text (\"-----BEGIN PRIVATE KEY-----\" or \"-----BEGIN RSA PRIVATE KEY-----\"); "
            "one in DER form converts with\n"
            "  openssl pkey -inform DER -in <file> -out <file>.pem")
    endif()
    _signing_openssl(certificate_public rc x509 -in ${certificate} -noout -pubkey)
    if(NOT key_public STREQUAL certificate_public)
        message(FATAL_ERROR
            "${key_var}: ${key} is not the private key of the certificate in ${certificate} "
            "(${certificate_var}), so nothing signed with it verifies. Give the key that was "
            "made with that certificate's request, or the certificate issued for this key.")
    endif()

    _signing_openssl(usage rc x509 -in ${certificate} -noout -ext extendedKeyUsage)
    if(NOT usage MATCHES "(\n *|, )Code Signing(,|\n|$)")
        message(FATAL_ERROR
            "${certificate_var}: the certificate in ${certificate} may not sign code (its "
            "extended key usage does not name codeSigning), and every shell refuses a package "
            "signed with it. Give a code-signing certificate of the publisher.")
    endif()
    _signing_openssl(expired rc x509 -in ${certificate} -noout -checkend 0)
    if(NOT rc EQUAL 0)
        _signing_openssl(end rc x509 -in ${certificate} -noout -enddate)
        string(REGEX REPLACE "^notAfter=" "" end "${end}")
        message(FATAL_ERROR
            "${certificate_var}: the certificate in ${certificate} expired (${end}), and every "
            "shell refuses a package signed with it. Renew it with its certificate authority "
            "and give the new one.")
    endif()
    # As the shells read it: the subject's first common name, in UTF-8.
    set(name "")
    if(subject MATCHES "\n *commonName *= ([^\n]*)")
        set(name "${CMAKE_MATCH_1}")
    endif()
    set(publisher "${${publisher_var}}")
    if(NOT name STREQUAL publisher)
        message(FATAL_ERROR
            "${certificate_var}: the certificate in ${certificate} is issued to \"${name}\", but "
            "${publisher_var} is \"${publisher}\": every shell built for \"${publisher}\" refuses "
            "a package signed with it. Give the certificate issued to \"${publisher}\"; set "
            "${publisher_var} to \"${name}\" only if no shell built for \"${publisher}\" is in "
            "use, since those would refuse every later update.")
    endif()
endfunction()

# The text of the file that <variable> names, or the configuration stops saying why it has none.
function(_signing_file_text out variable what)
    set(file "${${variable}}")
    if(IS_DIRECTORY "${file}")
        message(FATAL_ERROR
            "${variable}: ${file} is a folder. Give the full path of the publisher's PEM "
            "${what}, the file itself.")
    endif()
    set(rc 0)
    if(EXISTS "${file}")
        execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${file} INPUT_FILE /dev/null
                        OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE rc)
    else()
        # EXISTS is false too for a file this user may not read: its folder tells them apart.
        cmake_path(GET file PARENT_PATH folder)
        cmake_path(GET file FILENAME name)
        file(GLOB entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
        if(NOT name IN_LIST entries)
            message(FATAL_ERROR
                "${variable}: ${file} does not exist. Give the full path of the publisher's "
                "PEM ${what}.")
        endif()
        set(rc 1)
    endif()
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR
            "${variable}: ${file} cannot be read by this user. Configure and build as the user "
            "who makes the releases, and let that user read the file (and, for a key, nobody "
            "else).")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Runs openssl with <args...>, never reading from the terminal: sets <out> to what it printed and
# <rc> to its exit code.
function(_signing_openssl out rc)
    execute_process(COMMAND ${SIGNING_OPENSSL} ${ARGN} INPUT_FILE /dev/null
                    OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE code)
    set(${out} "${text}" PARENT_SCOPE)
    set(${rc} "${code}" PARENT_SCOPE)
endfunction()
