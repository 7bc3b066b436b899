/*
 * Fills the caller's table with the film functions through one unmangled exported symbol; `calls`
 * must not be null.
 */
#include "media/film/FilmExporter.h"
#include "media/FilmModule.h"

extern "C" __attribute__((visibility("default"))) void vavo_film_v1(media::FilmCalls* calls) {
  calls->readFilm = &media::film_module::readFilmInfo;
  calls->firstFrame = &media::film_module::firstFrame;
  calls->exportFilm = &media::film_module::exportFilm;
  calls->h264EncoderName = &media::film_module::h264EncoderName;
}
