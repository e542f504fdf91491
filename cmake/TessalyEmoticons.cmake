# The shipped emoticon set is drawn once in the build (emoticons/), then
# copied into "<program folder>/Emoticons" of every program that reads it,
# since the chat windows look for it beside their own executable.
set(TESSALY_EMOTICONS_STAGING_DIR ${PROJECT_BINARY_DIR}/emoticons/Emoticons)
set(TESSALY_EMOTICONS_STAGING_STAMP ${PROJECT_BINARY_DIR}/emoticons/emoticons.stamp)

# Gives the program folder of target its own copy of the built-in set,
# refreshed whenever the generator changes. Targets that share a folder
# share one copy. Only the shipped files are written: when the program
# folder is also the data folder, the user's own set ("config_c.ini" and its
# pictures) lives in the same folder and must survive a rebuild. Call it
# after add_subdirectory(emoticons).
function(tessaly_install_emoticons target)
  tessaly_program_folder(${target} folder folder_key)
  set(copy_target tessaly_emoticons_copy_${folder_key})
  if(NOT TARGET ${copy_target})
    set(stamp ${PROJECT_BINARY_DIR}/emoticons/copies/${folder_key}.stamp)
    # The copied "config.ini" counts as an output too, so a copy removed by
    # hand is made again.
    add_custom_command(OUTPUT ${stamp} ${folder}/Emoticons/config.ini
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${TESSALY_EMOTICONS_STAGING_DIR}
        ${folder}/Emoticons
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${TESSALY_EMOTICONS_STAGING_STAMP}
      COMMENT "Copying the emoticon set to ${folder}/Emoticons"
      VERBATIM)
    add_custom_target(${copy_target} DEPENDS ${stamp})
    add_dependencies(${copy_target} tessaly_emoticons)
  endif()
  add_dependencies(${target} ${copy_target})
endfunction()
