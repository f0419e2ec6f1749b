// Movies made for the tests, from a seed, so that every run makes the same ones.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export function Random(seed) {
  let state = seed >>> 0;
  return (below) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % below;
  };
}

function Row(random, digits) {
  let row = '';
  for (let column = 0; column < 18; column++) row += digits[random(digits.length)];
  return row;
}

export function BlmMovie(random, frames) {
  let text = 'made for the tests\r\n';
  for (let frame = 0; frame < frames; frame++) {
    text += `@${20 + random(2000)}\n`;
    for (let row = 0; row < 8; row++) text += Row(random, '0001.#x') + '\n';
    text += '\n';
  }
  return text;
}

export function BmlMovie(random, frames) {
  const bits = 1 + random(8);
  let text = `<?xml version="1.0"?>\n<blm width="18" height="8" bits="${bits}" channels="1">\n`;
  for (let frame = 0; frame < frames; frame++) {
    text += `  <frame duration="${random(5000)}">\n`;
    for (let row = 0; row < 8; row++) text += `    <row>${Row(random, '0123456789abcdef')}</row>\n`;
    text += '  </frame>\n';
  }
  return text + '</blm>\n';
}

// A folder of many movies with names whose order and case matter, a file
// that is no movie, a hidden movie and a subfolder whose movie is not the folder's.
export function ManyMovies(parent, count) {
  const folder = join(parent, 'many');
  mkdirSync(join(folder, 'Sub folder'), { recursive: true });
  const random = Random(30);
  for (let n = 0; n < count; n++) {
    const name = `${n % 3 === 0 ? 'Movie' : 'movie'} ${String(n).padStart(3, '0')}${n % 2 ? '.blm' : '.BML'}`;
    writeFileSync(join(folder, name), n % 2 ? BlmMovie(random, 1 + random(20)) : BmlMovie(random, 1 + random(20)));
  }
  writeFileSync(join(folder, 'notes.txt'), 'not a movie\n');
  writeFileSync(join(folder, '.hidden.blm'), BlmMovie(random, 2));
  writeFileSync(join(folder, 'Sub folder', 'inner.blm'), BlmMovie(random, 2));
  writeFileSync(join(folder, 'zz_Ümlaut ünd Ω.bml'), BmlMovie(random, 3));
  return folder;
}
