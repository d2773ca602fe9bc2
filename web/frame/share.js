// The page's address as a link that shares the program: its fragment
// (which a browser never sends to a server) holds the main function name
// and the program's bytes, compressed with raw DEFLATE and written in
// base64url:
//
//   #name=MAIN&program=<base64url of the DEFLATE bytes>
//
// A browser that cannot compress writes `text=` with the bytes as they
// are, in base64url.

// The longest fragment written: a program whose link would be longer is
// not put in the address (browsers and chat programs cut such links).
export const MAX_FRAGMENT = 100_000;
// The largest program compressed to try: a larger one would not fit a
// fragment, and compressing it would only hold up the page.
export const MAX_PROGRAM = 1_000_000;

// Bytes as base64url, with no padding.
function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 8192)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The bytes of a base64url text; throws on a malformed one.
function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// `bytes` passed through a CompressionStream or DecompressionStream.
async function pipe(bytes, stream) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

// The fragment (without '#') for `program` (bytes) and `name`, or null
// when it would be longer than MAX_FRAGMENT or the program is longer
// than MAX_PROGRAM.
export async function encodeFragment(program, name) {
  if (program.length > MAX_PROGRAM) return null;
  const head = 'name=' + encodeURIComponent(name);
  let body;
  if (typeof CompressionStream === 'function')
    body = '&program=' + toBase64Url(await pipe(program, new CompressionStream('deflate-raw')));
  else
    body = '&text=' + toBase64Url(program);
  const fragment = head + body;
  return fragment.length <= MAX_FRAGMENT ? fragment : null;
}

// The { program, name } a fragment holds; null when it holds no program.
// Throws with a reason when the program cannot be read back.
export async function decodeFragment(fragment) {
  const fields = new URLSearchParams(fragment.replace(/^#/, ''));
  const name = fields.has('name') ? fields.get('name') : null;
  if (fields.has('program')) {
    if (typeof DecompressionStream !== 'function')
      throw new Error('this browser cannot read the compressed program in the address');
    const packed = fromBase64Url(fields.get('program'));
    return { program: await pipe(packed, new DecompressionStream('deflate-raw')), name };
  }
  if (fields.has('text')) return { program: fromBase64Url(fields.get('text')), name };
  return name === null ? null : { program: null, name };
}
