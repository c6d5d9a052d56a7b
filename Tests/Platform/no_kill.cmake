# Fails when the script stops processes by name or by signal: on a user's
# machine those would be their own servers.
file(READ ${SCRIPT} text)
string(REGEX MATCH "(^|[^a-z])(pkill|killall|kill|systemctl stop|service [a-z-]+ stop)[ \t]" found "${text}")
if(found)
  message(FATAL_ERROR "${SCRIPT} stops processes: ${found}")
endif()
message("${SCRIPT} stops nothing")
