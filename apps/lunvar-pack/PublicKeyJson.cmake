# cmake -DPUBLIC_KEY=<package.pub> -DOUTPUT=<PackageSigningKey.json> -P PublicKeyJson.cmake
# The client's built-in verification key, as the built-in resource reads it.
file(READ ${PUBLIC_KEY} key)
string(STRIP "${key}" key)
if(NOT key MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "${PUBLIC_KEY} does not hold a public key")
endif()
string(LENGTH "${key}" length)
if(NOT length EQUAL 64)
    message(FATAL_ERROR "${PUBLIC_KEY} does not hold a public key")
endif()
file(WRITE ${OUTPUT} "{\"publicKey\": \"${key}\"}\n")
