# The shipped event sounds are written once in the build (sounds/), then
# copied into "<program folder>/Sounds" of every program that plays them,
# since the popups look for them beside their own executable.
set(TESSALY_SOUNDS_STAGING_DIR ${PROJECT_BINARY_DIR}/sounds/Sounds)
set(TESSALY_SOUNDS_STAGING_STAMP ${PROJECT_BINARY_DIR}/sounds/sounds.stamp)
set(TESSALY_SOUND_FILES alert.wav emergency.wav)

# Gives the program folder of target its own copy of the event sounds,
# refreshed whenever the generator changes. Targets that share a folder
# share one copy. Call it after add_subdirectory(sounds).
function(tessaly_install_sounds target)
  tessaly_program_folder(${target} folder folder_key)
  set(copy_target tessaly_sounds_copy_${folder_key})
  if(NOT TARGET ${copy_target})
    set(stamp ${PROJECT_BINARY_DIR}/sounds/copies/${folder_key}.stamp)
    # The copied files count as outputs too, so a copy removed by hand is
    # made again.
    set(copies ${TESSALY_SOUND_FILES})
    list(TRANSFORM copies PREPEND ${folder}/Sounds/)
    add_custom_command(OUTPUT ${stamp} ${copies}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${TESSALY_SOUNDS_STAGING_DIR} ${folder}/Sounds
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${TESSALY_SOUNDS_STAGING_STAMP}
      COMMENT "Copying the event sounds to ${folder}/Sounds"
      VERBATIM)
    add_custom_target(${copy_target} DEPENDS ${stamp})
    add_dependencies(${copy_target} tessaly_sounds)
  endif()
  add_dependencies(${target} ${copy_target})
endfunction()
