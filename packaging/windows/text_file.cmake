# Writes a text file for Windows readers: INPUT with @VAR@ replaced from the
# -D definitions given (when CONFIGURE is set), every line ended by CR LF.
#
#   cmake [-DCONFIGURE=1 -DPROJECT_VERSION=...] -DINPUT=... -DOUTPUT=... -P text_file.cmake

cmake_minimum_required(VERSION 3.22)
file(READ ${INPUT} text)
if(CONFIGURE)
  string(CONFIGURE "${text}" text @ONLY)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
